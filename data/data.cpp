// The program's data: file declarations, globals and the procedure protocol.
#include "data/data.h"

#include "runtime/window.h"

// Holds the program's shared variables, describes the record layouts of its data files, and passes
// requests and responses between procedures. A request travels in through SharedRequest, which
// EnterProcedure copies into the procedure's own words and clears; the outcome travels back
// through SharedResponse, written by LeaveProcedure. Each description is built on the first call
// of its function and shared from then on.
Long SharedRequest = 0;
Long SharedResponse = 0;
Long SharedNavigation = 0;
Long ControlUseCount = 0;
Long CustomersUseCount = 0;
Long ProductsUseCount = 0;
Globals GLO;
Ditto<ControlRecord> ControlDitto;
Ditto<CustomersRecord> CustomersDitto;
Ditto<ProductsRecord> ProductsDitto;

using rt::FieldType;
using rt::keyopt::Duplicates;
using rt::keyopt::NoCase;
using rt::keyopt::Optional;
using rt::keyopt::Primary;

// Name and offset come from the same spelling, so they cannot disagree; the size is written by
// hand and must be kept in step with the record.
#define FIELD(Rec, name, type, size) rt::FieldDesc{#name, FieldType::type, offsetof(Rec, name), size}

const rt::FileDesc& controlFileDesc() {
  static const rt::FileDesc desc{
      "CONTROL", "CON", sizeof(ControlRecord),
      {FIELD(ControlRecord, USERNAME, String, 30), FIELD(ControlRecord, COMPANYNAME, String, 40),
       FIELD(ControlRecord, COMPANYADDRESS, String, 30), FIELD(ControlRecord, COMPANYCITY, String, 20),
       FIELD(ControlRecord, COMPANYSTATE, String, 2), FIELD(ControlRecord, COMPANYZIP, String, 5),
       FIELD(ControlRecord, COMPANYPHONE, Decimal, 6), FIELD(ControlRecord, COMPANYFAX, Decimal, 6),
       FIELD(ControlRecord, SELCOVERPAGE, Byte, 1), FIELD(ControlRecord, COVERPAGEFILE, String, 80),
       FIELD(ControlRecord, SELTEXTMESSAGE, Byte, 1), FIELD(ControlRecord, HIGHRES, Byte, 1),
       FIELD(ControlRecord, SHOWSENDSCREEN, Byte, 1), FIELD(ControlRecord, SELATTACH, Byte, 1),
       FIELD(ControlRecord, ATTACHFILE, String, 80)},
      {}};
  return desc;
}

const rt::FileDesc& customersFileDesc() {
  // The number after each key name matches its field's position, counted from 0: CUS_BYSTATE has
  // 5, and STATE is the sixth field. Inserting or moving a field means checking these numbers too.
  static const rt::FileDesc desc{
      "CUSTOMERS", "CUS", sizeof(CustomersRecord),
      {FIELD(CustomersRecord, CUSTOMERID, Long, 4), FIELD(CustomersRecord, COMPANY, String, 40),
       FIELD(CustomersRecord, CONTACT, String, 30), FIELD(CustomersRecord, ADDRESS, String, 30),
       FIELD(CustomersRecord, CITY, String, 20), FIELD(CustomersRecord, STATE, String, 2),
       FIELD(CustomersRecord, ZIP, String, 5), FIELD(CustomersRecord, PHONE, Decimal, 6),
       FIELD(CustomersRecord, FAX, Decimal, 6), FIELD(CustomersRecord, FAXRCPT, Byte, 1)},
      {{CUS_PRI_CUSTOMERID, 0, Primary | NoCase | Optional},
       {CUS_BYCOMPANY, 1, Duplicates | NoCase | Optional},
       {CUS_BYCONTACT, 2, Duplicates | NoCase | Optional},
       {CUS_BYSTATE, 5, Duplicates | NoCase | Optional}}};
  return desc;
}

const rt::FileDesc& productsFileDesc() {
  static const rt::FileDesc desc{
      "PRODUCTS", "PRO", sizeof(ProductsRecord),
      {FIELD(ProductsRecord, PRODUCTSID, Long, 4), FIELD(ProductsRecord, PRODUCT, String, 20),
       FIELD(ProductsRecord, NOTES, String, 255), FIELD(ProductsRecord, LISTPRICE, Decimal, 5)},
      {{PRO_PRI_PRODUCTSID, 0, Primary | NoCase | Optional},
       {PRO_BYPRODUCT, 1, Duplicates | NoCase | Optional}}};
  return desc;
}

#undef FIELD

void InitializeGlobals() {
  // Only GLO and the three protocol words are reset; the use counters keep their values, so files
  // already held stay counted.
  GLO = Globals{};
  SharedRequest = SharedResponse = SharedNavigation = 0;
}

ProcedureWords EnterProcedure() {
  ProcedureWords words;
  words.ThisRequest = words.EntryRequest = SharedRequest;
  // A procedure that never sets its response therefore answers Cancelled.
  words.ThisResponse = response::Cancelled;
  // Cleared once copied, so that a procedure called from this one does not take over a request
  // meant for its caller.
  SharedRequest = 0;
  SharedResponse = 0;
  if (rt::keyCode() == rt::key::MouseRight) rt::setKeyCode(0);
  return words;
}

void LeaveProcedure(const ProcedureWords& words) {
  // A response of 0 is replaced, so the caller finds Cancelled there and not an unset word.
  SharedResponse = words.ThisResponse == 0 ? response::Cancelled : words.ThisResponse;
}
