// Statuses: a failure's texts belong to each copy of it, survive the status
// they came from, and read as plain strings wherever a text is expected.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runtime/status.h"

namespace {

TEST(Status, EveryCopyKeepsItsOwnTextsAfterTheOriginalIsChangedOrGone) {
  rt::Status kept;
  {
    rt::Status driver = rt::Status::driver(19, "UNIQUE constraint failed");
    kept = driver;
    rt::Status copied(driver);
    driver = rt::Status::failure(rt::err::NoRecord, "Record Not Found");
    EXPECT_EQ(copied.text, "Driver Error");
    EXPECT_EQ(copied.driverText, "UNIQUE constraint failed");
    copied = copied;   // itself: nothing lost
    EXPECT_EQ(copied.driverText, "UNIQUE constraint failed");
    rt::report(driver);
  }
  EXPECT_EQ(kept.code, rt::err::DriverError);
  EXPECT_EQ(kept.driverCode, 19);
  EXPECT_EQ(kept.driverText, "UNIQUE constraint failed");
  EXPECT_EQ(rt::lastError().text, "Record Not Found");   // the reported status is gone

  const std::string asString = kept.text;
  std::ostringstream out;
  out << kept.driverText;
  EXPECT_EQ("[" + kept.text + "]", "[Driver Error]");
  EXPECT_EQ(out.str(), "UNIQUE constraint failed");
  EXPECT_EQ(asString.size(), kept.text.size());

  rt::Status cleared = rt::Status::failure(rt::err::NoRecord, "");
  EXPECT_TRUE(cleared.text.empty());
  rt::report(rt::Status::success());
  EXPECT_TRUE(rt::lastError().ok());
  EXPECT_TRUE(rt::lastError().text.empty());
}

}  // namespace
