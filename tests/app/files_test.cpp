// The program's data files: the use-counter protocol and the direct look at
// the settings record.
#include <gtest/gtest.h>

#include "common/file_use.h"
#include "data/files.h"
#include "runtime/data_folder.h"
#include "runtime/headless/driver.h"
#include "support/settings_form_elsewhere.h"

namespace {

struct ProgramFiles : ::testing::Test {
  void SetUp() override { InitializeGlobals(); }
  void TearDown() override {
    for (rt::DataFile* f : std::initializer_list<rt::DataFile*>{&CUSTOMERS, &PRODUCTS, &CONTROL})
      while (f->isOpen()) f->close();
    ControlUseCount = CustomersUseCount = ProductsUseCount = 0;
  }
  DataFolder folder;
};

bool firstHeld = false, secondHeld = false;
bool openAfterFirstRelease = false;

void twoUsers() {
  firstHeld = UseFile(CUSTOMERS);    // creates the missing file
  secondHeld = UseFile(CUSTOMERS);
  ReleaseFile(CUSTOMERS, firstHeld);
  openAfterFirstRelease = CUSTOMERS.isOpen();
  ReleaseFile(CUSTOMERS, secondHeld);
  ReleaseFile(CUSTOMERS, secondHeld);   // not held any more: nothing happens
}

TEST_F(ProgramFiles, TheFileIsOpenWhileItsUseCounterIsAboveZero) {
  rt::headless::Driver ui;
  ui.start(twoUsers);
  EXPECT_TRUE(ui.messagesShown().empty());
  EXPECT_TRUE(openAfterFirstRelease);
  EXPECT_FALSE(CUSTOMERS.isOpen());
  EXPECT_FALSE(firstHeld || secondHeld);
  EXPECT_EQ(CustomersUseCount, 0);
  EXPECT_EQ(&UseCount(PRODUCTS), &ProductsUseCount);
  EXPECT_EQ(&UseCount(CONTROL), &ControlUseCount);
}

TEST_F(ProgramFiles, TheDirectLookAtTheSettingsRecord) {
  EXPECT_EQ(ReadControlDirectly().code, rt::err::FileMissing);
  ASSERT_TRUE(CONTROL.create().ok());
  EXPECT_EQ(ReadControlDirectly().code, rt::err::NoRecord);
  EXPECT_EQ(rt::lastError().code, rt::err::NoRecord);
  EXPECT_FALSE(CONTROL.isOpen());
  ASSERT_TRUE(CONTROL.open().ok());
  CONTROL.buffer().USERNAME = "Ann";
  ASSERT_TRUE(CONTROL.add().ok());
  CONTROL.close();
  CONTROL.clearRecord();
  EXPECT_TRUE(ReadControlDirectly().ok());
  EXPECT_EQ(CONTROL.buffer().USERNAME.trimmed(), "Ann");
  EXPECT_FALSE(CONTROL.isOpen());
}

// Another station's open settings form holds the file to write, which an
// open denying writes cannot share: the look reads the record all the same.
TEST_F(ProgramFiles, TheDirectLookReadsTheRecordWhileAnotherStationHoldsTheFileToWrite) {
  ASSERT_TRUE(CONTROL.create().ok());
  ASSERT_TRUE(CONTROL.open().ok());
  CONTROL.buffer().USERNAME = "Ann";
  CONTROL.buffer().HIGHRES = 1;
  ASSERT_TRUE(CONTROL.add().ok());
  CONTROL.close();
  CONTROL.clearRecord();
  OtherStation other(HoldSettingsFileAsItsFormDoes);
  ASSERT_TRUE(other.awaitReady());
  EXPECT_TRUE(ReadControlDirectly().ok());
  EXPECT_EQ(CONTROL.buffer().USERNAME.trimmed(), "Ann");
  EXPECT_EQ(CONTROL.buffer().HIGHRES, 1);
  EXPECT_FALSE(CONTROL.isOpen());
  EXPECT_EQ(other.finish(), 0);
}

TEST_F(ProgramFiles, TheDirectLookLeavesAFileThatAFormHoldsOpen) {
  ASSERT_TRUE(CONTROL.create().ok());
  ASSERT_TRUE(CONTROL.open().ok());   // as the settings form holds it
  ControlUseCount = 1;
  EXPECT_EQ(ReadControlDirectly().code, rt::err::NoRecord);
  EXPECT_TRUE(CONTROL.isOpen());
  EXPECT_EQ(ControlUseCount, 1);
}

}  // namespace
