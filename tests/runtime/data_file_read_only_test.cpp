// A data set that may only be read: a folder or a file that cannot be
// written is reported with the system's reason (never as missing), and an
// open that only reads reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "data_folder.h"
#include "read_only_files.h"

namespace {

// Whether the expectation holds; says what went wrong on the child's stderr.
bool check(bool ok, const std::string& what) {
  if (!ok) std::cerr << "not as expected: " << what << "\n";
  return ok;
}

TEST(DataFileReadOnly, AFolderOrFileThatCannotBeWrittenIsReportedWithItsReasonAndCanStillBeRead) {
  struct Case {
    const char* what;
    mode_t folder, file;
    const char* reason;   // in the driver's text
  } cases[] = {
      {"read-only folder", 0755, 0666, "the folder of CUSTOMERS.db cannot be written"},
      {"read-only file", 0777, 0444, "CUSTOMERS.db cannot be written"},
  };
  for (const Case& c : cases) {
    DataFolder folder;
    {
      Customers file(customersFileDesc());
      ASSERT_TRUE(file.create().ok());
      ASSERT_TRUE(file.open().ok());
      ASSERT_TRUE(addAll(file, Customer(1, "Acme"), Customer(2, "Bolt"), Customer(3, "Cogs")));
      file.close();
    }
    unlink("CUSTOMERS.db.lock");
    ASSERT_EQ(chmod("CUSTOMERS.db", c.file), 0);
    ASSERT_EQ(chmod(".", c.folder), 0);
    int result = asReader([&] {
      Customers file(customersFileDesc());
      bool ok = true;
      for (int mode : {rt::access::Shared, rt::access::OthersRead, rt::access::ReadWrite | rt::access::DenyAll}) {
        rt::Status s = file.open(mode);
        ok &= check(s.code == rt::err::DriverError, std::string(c.what) + ": open code " + std::to_string(s.code));
        ok &= check(s.driverCode == EACCES, "driver code " + std::to_string(s.driverCode));
        ok &= check(s.driverText == std::string(c.reason) + ": " + std::strerror(EACCES), s.driverText);
        ok &= check(!file.isOpen(), "open after a refusal");
      }
      rt::Status s = file.open(rt::access::ReadOnly | rt::access::DenyNone);
      ok &= check(s.ok(), std::string(c.what) + ": read-only open: " + s.text + " " + s.driverText);
      std::int64_t n = 0;
      file.count(n);
      ok &= check(n == 3, "count " + std::to_string(n));
      file.setOrder(CUS_BYCOMPANY);
      std::string seen;
      while (file.next().ok()) seen += file.buffer().COMPANY.trimmed() + " ";
      ok &= check(seen == "Acme Bolt Cogs ", "read " + seen);
      file.close();
      return ok ? 0 : 1;
    });
    chmod(".", 0700);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(folder.query("CUSTOMERS", "SELECT count(*) FROM CUSTOMERS"), "3");
  }
}

}  // namespace
