// The program's data: the three record layouts, their keys, the program-wide
// globals and shared words, the ditto copies, and the entry and return
// protocol every procedure follows.
#pragma once
#include <cstddef>
#include <string>

#include "runtime/fields.h"
#include "runtime/record_layout.h"

using rt::Byte;
using rt::Decimal;
using rt::Long;
using rt::Str;

// The office's user, company and fax settings; CONTROL holds one.
struct ControlRecord {
  Str<30> USERNAME;
  Str<40> COMPANYNAME;
  Str<30> COMPANYADDRESS;
  Str<20> COMPANYCITY;
  Str<2> COMPANYSTATE;
  Str<5> COMPANYZIP;
  Decimal<6> COMPANYPHONE;
  Decimal<6> COMPANYFAX;
  Byte SELCOVERPAGE = 0;
  Str<80> COVERPAGEFILE;
  Byte SELTEXTMESSAGE = 0;
  Byte HIGHRES = 0;
  Byte SHOWSENDSCREEN = 0;
  Byte SELATTACH = 0;
  Str<80> ATTACHFILE;
  bool operator==(const ControlRecord&) const = default;
};

struct CustomersRecord {
  Long CUSTOMERID = 0;
  Str<40> COMPANY;
  Str<30> CONTACT;
  Str<30> ADDRESS;
  Str<20> CITY;
  Str<2> STATE;
  Str<5> ZIP;
  Decimal<6> PHONE;
  Decimal<6> FAX;
  Byte FAXRCPT = 0;   // stored with the record; nothing reads or sets it
  bool operator==(const CustomersRecord&) const = default;
};

struct ProductsRecord {
  Long PRODUCTSID = 0;
  Str<20> PRODUCT;
  Str<255> NOTES;
  Decimal<5> LISTPRICE;
  bool operator==(const ProductsRecord&) const = default;
};

// File declarations for the keyed-file driver.
const rt::FileDesc& controlFileDesc();
const rt::FileDesc& customersFileDesc();
const rt::FileDesc& productsFileDesc();

// Key names as the driver knows them.
inline constexpr const char* CUS_PRI_CUSTOMERID = "CUS:PRI:CUSTOMERID";
inline constexpr const char* CUS_BYCOMPANY = "CUS:BYCOMPANY";
inline constexpr const char* CUS_BYCONTACT = "CUS:BYCONTACT";
inline constexpr const char* CUS_BYSTATE = "CUS:BYSTATE";
inline constexpr const char* PRO_PRI_PRODUCTSID = "PRO:PRI:PRODUCTSID";
inline constexpr const char* PRO_BYPRODUCT = "PRO:BYPRODUCT";

// Values of the shared words.
namespace request {
constexpr Long None = 0, Insert = 1, Change = 2, Delete = 3, Select = 4;
}
namespace response {
constexpr Long Completed = 1, Cancelled = 2;
}

extern Long SharedRequest;
extern Long SharedResponse;
extern Long SharedNavigation;
extern Long ControlUseCount;
extern Long CustomersUseCount;
extern Long ProductsUseCount;

// The program-wide globals (GLO:).
struct Globals {
  Decimal<6> COMPANYPHONE;
  Long FAXCHANNEL = 0;
  Str<40> SAVEDPRINTER;
  Byte SELCOVERPAGE = 0;
  Str<80> COVERPAGEFILE;
  Byte SELTEXTMESSAGE = 0;
  Str<255> TEXTMESSAGE;
  Byte HIGHRES = 0;
  Byte SHOWSENDSCREEN = 0;
  Byte SELATTACH = 0;
  Str<80> ATTACHFILE;
  std::string ABOUTFILENAME;      // the name read, or the shipped copy's path
};
extern Globals GLO;

// A record copy kept for the whole run (the ditto copy its form recalls fields
// from), cleared the first time the form runs (`cleared` says whether that has
// happened).
template <class Rec>
struct Ditto {
  Rec record{};
  bool cleared = false;
  void clearOnce() {
    if (cleared) return;
    record = Rec{};
    cleared = true;
  }
};
extern Ditto<ControlRecord> ControlDitto;
extern Ditto<CustomersRecord> CustomersDitto;
extern Ditto<ProductsRecord> ProductsDitto;

// Blanks the global strings and clears the shared words; run once before MAIN
// (and by tests before each program).
void InitializeGlobals();

// The request and response words of one procedure instance.
struct ProcedureWords {
  Long ThisRequest = 0;
  Long EntryRequest = 0;
  Long ThisResponse = response::Cancelled;
};

// Entry protocol: take over SharedRequest, answer cancelled until told
// otherwise, clear the shared words, and drop a right-mouse key code.
ProcedureWords EnterProcedure();
// Return protocol: leave ThisResponse (2 when it is 0) in SharedResponse.
void LeaveProcedure(const ProcedureWords& words);
