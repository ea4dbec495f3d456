// The records the tests build and a data file filled with them: a customer
// with an address in Springfield (the fields a test does not name keep these
// values), a product, and a new file holding records in the order given.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/data.h"
#include "runtime/data_file.h"
#include "runtime/status.h"

inline CustomersRecord Customer(Long id, std::string_view company, std::string_view contact = "Ann",
                                std::string_view state = "CA") {
  CustomersRecord r;
  r.CUSTOMERID = id;
  r.COMPANY = company;
  r.CONTACT = contact;
  r.ADDRESS = "1 Main St";
  r.CITY = "Springfield";
  r.STATE = state;
  r.ZIP = "12345";
  r.PHONE = 5551234567;
  r.FAX = 5557654321;
  return r;
}

// A customer faxed at `fax` (0: none).
inline CustomersRecord FaxCustomer(Long id, std::string_view company, std::string_view contact, std::int64_t fax) {
  CustomersRecord r = Customer(id, company, contact);
  r.FAX = fax;
  return r;
}

inline ProductsRecord Product(Long id, std::string_view name, long long price = 0, std::string_view notes = "") {
  ProductsRecord r;
  r.PRODUCTSID = id;
  r.PRODUCT = name;
  r.NOTES = notes;
  r.LISTPRICE = price;
  return r;
}

// Creates `file` in the current folder (or on the server) with `records` in
// it, in this order, and closes it.
template <class Rec>
void FillFile(rt::TypedFile<Rec>& file, const std::vector<Rec>& records) {
  ASSERT_TRUE(file.create().ok()) << rt::lastError().text;
  ASSERT_TRUE(file.open().ok()) << rt::lastError().text;
  ASSERT_TRUE(file.begin(5).ok()) << rt::lastError().text;
  for (const Rec& r : records) {
    file.buffer() = r;
    ASSERT_TRUE(file.add().ok()) << rt::lastError().text;
  }
  ASSERT_TRUE(file.commit().ok()) << rt::lastError().text;
  ASSERT_TRUE(file.close().ok()) << rt::lastError().text;
}
