// Values other programs can leave in a data file (the sqlite3 shell, a script):
// key texts with trailing blanks, rowids of 0 and below, values of another
// type or out of their field's range. Positions give back exactly the place
// they were made for, every read ends, and nothing is cut to fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "data_folder.h"
#include "runtime/detail/file_codec.h"
#include "runtime/view.h"

namespace {

using rt::detail::Position;

constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max();

Position textPlace(int order, std::int64_t rowid, std::string text) {
  Position p{order, rowid, {}};
  p.value.isText = true;
  p.value.text = std::move(text);
  return p;
}

TEST(Positions, EveryPlaceComesBackExactly) {
  const rt::FileDesc& desc = customersFileDesc();
  std::vector<Position> places;
  for (std::int64_t rowid : {Lowest, std::int64_t{-7}, std::int64_t{0}, std::int64_t{1}, Highest}) {
    places.push_back({-1, rowid, {}});
    for (std::int64_t number : {Lowest, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1} << 40, Highest})
      places.push_back({0, rowid, {false, {}, number}});
    for (const char* text : {"", "Acme", "Acme ", "  ", " lead", "50% off", "a:b:c", "tab\there", "\x7f", "caf\xc3\xa9"})
      places.push_back(textPlace(1, rowid, text));
    places.push_back(textPlace(2, rowid, std::string("nul\0in", 6)));
    places.push_back(textPlace(2, rowid, std::string("nul at end\0", 11)));
  }
  std::string reused;   // written over from one place to the next, as a browse's rows are
  for (const Position& p : places) {
    std::string text = rt::detail::encodePosition(p);
    rt::detail::encodePosition(p.order, p.rowid, p.value, reused);
    EXPECT_EQ(reused, text);
    for (unsigned char c : text) EXPECT_GE(c, 0x20) << text;   // printable, kept in a STRING(512)
    Position back;
    ASSERT_TRUE(rt::detail::decodePosition(text + std::string(40, ' '), desc, back)) << text;
    EXPECT_EQ(back.order, p.order) << text;
    EXPECT_EQ(back.rowid, p.rowid) << text;
    EXPECT_EQ(back.value, p.value) << text;
    EXPECT_EQ(rt::detail::encodePosition(back), text);
  }
  Position ignored;
  for (const char* bad : {"", "   ", "P:", "P:x", "K9:1:a", "K1:1", "K0:1:abc", "K1:1:%4", "K1:1:%G0", "Q:1"})
    EXPECT_FALSE(rt::detail::decodePosition(bad, desc, ignored)) << bad;
}

// A key value written over one a read left (a real another program stored, a
// long text) is the field's value alone, as a value made anew is.
TEST(KeyValues, OneWrittenOverAnotherKeepsNothingOfIt) {
  const rt::FileDesc& desc = customersFileDesc();
  CustomersRecord record = Customer(7, "Acme", "Ann");
  rt::detail::KeyValue real;
  real.isReal = true;
  real.real = 2.5;
  rt::detail::KeyValue text = textPlace(1, 1, std::string(40, 'x')).value;
  for (const char* field : {"CUSTOMERID", "COMPANY"}) {
    const int at = static_cast<int>(std::find_if(desc.fields.begin(), desc.fields.end(),
                                                 [&](const rt::FieldDesc& f) { return f.name == field; }) -
                                    desc.fields.begin());
    for (const rt::detail::KeyValue& left : {real, text}) {
      rt::detail::KeyValue into = left;
      rt::detail::fieldValueInto(desc, at, &record, into);
      EXPECT_EQ(into, rt::detail::fieldValue(desc, at, &record)) << field;
    }
  }
}

struct OddValues : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    ASSERT_TRUE(file.create().ok());
  }
  // A row another program wrote, rowid and all.
  void writeRow(std::int64_t rowid, Long id, const std::string& contact) {
    std::string sql = "INSERT INTO customers (rowid, customerid, company, contact, address, city, state, zip, phone, "
                      "fax, faxrcpt) VALUES (" + std::to_string(rowid) + ", " + std::to_string(id) +
                      ", 'Acme', '" + contact + "', '', '', 'CA', '', 0, 0, 0)";
    ASSERT_TRUE(folder.exec("CUSTOMERS", sql)) << sql;
  }
  DataFolder folder{GetParam()};
  Customers file{customersFileDesc()};
};

TEST_P(OddValues, RecordsAtRowidsOfZeroAndBelowAndKeysWithTrailingBlanksAreFoundAgainAtTheirPositions) {
  writeRow(-5, 1, "Ann ");
  writeRow(0, 2, "Ann");
  writeRow(3, 3, "Ann  ");
  writeRow(4, 4, "Bob");
  ASSERT_TRUE(file.open().ok());
  for (const char* key : {"", CUS_PRI_CUSTOMERID, CUS_BYCONTACT}) {
    std::vector<std::string> positions;
    std::vector<Long> ids;
    ASSERT_TRUE(file.setOrder(key).ok());
    while (file.next().ok()) {
      ids.push_back(file.buffer().CUSTOMERID);
      positions.push_back(file.position(key));
    }
    ASSERT_EQ(ids.size(), 4u) << key;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(std::string(key) + " " + positions[i]);
      ASSERT_TRUE(file.reget(positions[i]).ok());
      EXPECT_EQ(file.buffer().CUSTOMERID, ids[i]);
      EXPECT_EQ(file.position(key), positions[i]);
      // Standing on it, the next read in either direction gives that record.
      for (bool backward : {false, true}) {
        ASSERT_TRUE(file.resetToPosition(key, positions[i]).ok());
        ASSERT_TRUE((backward ? file.previous() : file.next()).ok());
        EXPECT_EQ(file.buffer().CUSTOMERID, ids[i]);
      }
    }
    // A view reads the same records and stands on each again.
    rt::View view(file);
    view.setOrder(key);
    ASSERT_TRUE(view.open().ok());
    std::vector<std::string> seen;
    while (view.next().ok()) seen.push_back(view.position());
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_TRUE(view.reset(seen[2]).ok());
    ASSERT_TRUE(view.previous().ok());
    EXPECT_EQ(file.buffer().CUSTOMERID, ids[2]) << key;
    // Records kept from the view (a browse's rows) give the same positions,
    // tell the record the view stands on, and place the view on themselves.
    std::vector<rt::ViewRecord> kept(4);
    view.setOrder(key);
    for (rt::ViewRecord& row : kept) {
      ASSERT_TRUE(view.next(row).ok());
      EXPECT_TRUE(view.standsOn(row));
    }
    EXPECT_FALSE(view.standsOn(kept[2]));
    for (std::size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(std::string(key) + " " + seen[i]);
      EXPECT_EQ(view.position(kept[i]), seen[i]);
      for (bool backward : {false, true}) {
        ASSERT_TRUE(view.reset(kept[i]).ok());
        ASSERT_TRUE((backward ? view.previous() : view.next()).ok());
        EXPECT_EQ(file.buffer().CUSTOMERID, ids[i]);
        EXPECT_TRUE(view.standsOn(kept[i]));
      }
    }
  }
  // The record at rowid 0 is a record like any other: it can be changed and deleted.
  ASSERT_TRUE(file.setOrder().ok());
  ASSERT_TRUE(file.next().ok());
  ASSERT_TRUE(file.next().ok());
  ASSERT_EQ(file.buffer().CUSTOMERID, 2);
  file.buffer().CITY = "Springfield";
  ASSERT_TRUE(file.put().ok());
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT city FROM customers WHERE rowid = 0"), "Springfield");
  ASSERT_TRUE(file.remove().ok());
  std::int64_t n = 0;
  file.count(n);
  EXPECT_EQ(n, 3);
}

// A value another program stored that its field cannot hold exactly: a text
// or a blob in a key of another type is refused at open (it sorts at the
// key's end, where the open check looks); any other is reported when its
// record is read (47), reading goes on past it, and every read ends.
TEST_P(OddValues, WrongTypesAndOutOfRangeNumbersAreReportedAndEveryReadEnds) {
  struct Case {
    const char* what;
    const char* change;   // applied to customer 3 of 5
    int openCode;
    bool typed;           // a value of another type: the server refuses to store it
  } cases[] = {
      {"text in the number key", "CUSTOMERID = 'abc'", rt::err::InvalidFile, true},
      {"blob in a text key", "COMPANY = x'00ff10'", rt::err::InvalidFile, true},
      {"blob in the last text key", "STATE = x'41'", rt::err::InvalidFile, true},
      {"real in the number key", "CUSTOMERID = 2.5", rt::err::None, true},
      {"2^40 in the number key", "CUSTOMERID = 1099511627776", rt::err::None, false},
      {"text in a number field", "PHONE = 'call me'", rt::err::None, true},
      {"blob in a text field", "CITY = x'00'", rt::err::None, true},
      {"text longer than its field", "STATE = 'CAL'", rt::err::None, false},
      {"a phone of 12 digits", "PHONE = 555123456789", rt::err::None, false},
      {"a flag of 256", "FAXRCPT = 256", rt::err::None, false},
  };
  file.close();
  for (const Case& c : cases) {
    if (c.typed && folder.onServer()) continue;
    SCOPED_TRACE(c.what);
    DataFolder folder{GetParam()};
    Customers file(customersFileDesc());
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    for (Long id = 1; id <= 5; ++id) {
      file.buffer() = Customer(id, ("Company " + std::to_string(id)).c_str(), "Ann", "CA");
      ASSERT_TRUE(file.add().ok());
    }
    file.close();
    ASSERT_TRUE(folder.exec("CUSTOMERS", std::string("UPDATE CUSTOMERS SET ") + c.change + " WHERE rowid = 3"));
    if (!folder.onServer()) unlink("CUSTOMERS.db.lock");
    ASSERT_EQ(file.open().code, c.openCode);
    if (c.openCode != rt::err::None) {
      if (!folder.onServer()) {
        EXPECT_FALSE(std::filesystem::exists("CUSTOMERS.db.lock"));   // nothing made beside it
      }
      continue;
    }
    for (const char* key : {"", CUS_PRI_CUSTOMERID, CUS_BYCOMPANY, CUS_BYSTATE}) {
      for (bool backward : {false, true}) {
        ASSERT_TRUE(file.setOrder(key).ok());
        int read = 0, refused = 0, other = 0;
        for (int turn = 0; turn < 50; ++turn) {
          rt::Status s = backward ? file.previous() : file.next();
          if (s.code == rt::err::NoRecord) break;
          if (s.ok()) ++read;
          else if (s.code == rt::err::InvalidFile) ++refused;
          else ++other;
        }
        EXPECT_EQ(read, 4) << key << (backward ? " backward" : " forward");
        EXPECT_EQ(refused, 1) << key << (backward ? " backward" : " forward");
        EXPECT_EQ(other, 0);
      }
    }
    // The record is never taken, so nothing writes it back changed.
    EXPECT_EQ(file.reget("P:3").code, rt::err::InvalidFile);
    EXPECT_EQ(file.put().code, rt::err::NoRecord);
    file.close();
    EXPECT_EQ(folder.query("CUSTOMERS", std::string("SELECT count(*) FROM CUSTOMERS WHERE ") + c.change), "1");
  }
}

// Values at the very ends of what their fields hold are theirs: read exactly,
// in every order (a decimal of 6 bytes holds 11 digits, a byte 0 to 255).
TEST_P(OddValues, ValuesAtTheEndsOfTheirFieldsRangesAreReadExactly) {
  ASSERT_TRUE(folder.exec("CUSTOMERS",
                          "INSERT INTO customers (customerid, company, contact, address, city, state, zip, phone, fax, "
                          "faxrcpt) VALUES (2147483647, 'Acme', 'Ann', '', '', 'CA', '12345', 99999999999, "
                          "-99999999999, 255), (-2147483648, 'Zeta', 'Bob', '', '', 'NY', '', -99999999999, 0, 0)"));
  ASSERT_TRUE(file.open().ok());
  for (const char* key : {"", CUS_PRI_CUSTOMERID, CUS_BYCOMPANY}) {
    ASSERT_TRUE(file.setOrder(key).ok());
    std::vector<std::string> seen;
    while (file.next().ok()) {
      const CustomersRecord& r = file.buffer();
      seen.push_back(std::to_string(r.CUSTOMERID) + " " + r.STATE.trimmed() + " " + r.ZIP.trimmed() + " " +
                     std::to_string(r.PHONE.value) + " " + std::to_string(r.FAX.value) + " " +
                     std::to_string(r.FAXRCPT));
    }
    EXPECT_EQ(rt::lastError().code, rt::err::NoRecord) << key;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"-2147483648 NY  -99999999999 0 0",
                                              "2147483647 CA 12345 99999999999 -99999999999 255"}))
        << key;
  }
}

TEST(OddValuesOnDisk, AColumnThatAllowsNullIsNotOurs) {
  DataFolder folder;
  sqlite3* db = nullptr;
  sqlite3_open("CUSTOMERS.db", &db);
  sqlite3_exec(db, "CREATE TABLE CUSTOMERS (CUSTOMERID INTEGER, COMPANY TEXT COLLATE NOCASE, CONTACT TEXT "
                          "COLLATE NOCASE, ADDRESS TEXT, CITY TEXT, STATE TEXT COLLATE NOCASE, ZIP TEXT, PHONE INTEGER, "
                          "FAX INTEGER, FAXRCPT INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Customers file(customersFileDesc());
  EXPECT_EQ(file.open().code, rt::err::InvalidFile);
}

INSTANTIATE_TEST_SUITE_P(Stores, OddValues, BothStores, StoreName);

}  // namespace
