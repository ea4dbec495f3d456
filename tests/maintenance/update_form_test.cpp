// The customers update form, called from its browse on real files: numbering
// and reserving new records, saving inserts and changes, a record changed by
// another process, the failure messages, the ditto recall and resizing.
#include <gtest/gtest.h>

#include <fstream>

#include "support/access_letters.h"
#include "browse_support.h"

namespace {

class UpdateForm : public CustomersBrowseTest {
 protected:
  std::string Count() { return Records("SELECT count(*) FROM CUSTOMERS"); }
  void Refuse(const char* operation) {
    ASSERT_TRUE(rawExec("CUSTOMERS.db", std::string("CREATE TRIGGER refuse BEFORE ") + operation +
                                            " ON CUSTOMERS BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  void Allow() { ASSERT_TRUE(rawExec("CUSTOMERS.db", "DROP TRIGGER refuse")); }
  // Answers the message shown now, which must have this caption.
  void Answer(const char* caption, int button) {
    ASSERT_TRUE(driver().hasDialog()) << "expected " << caption;
    EXPECT_EQ(driver().message().caption, caption);
    driver().answer(button);
  }
};

TEST_F(UpdateForm, TheFormWindowAsDefined) {
  Start(NumberedCustomers(2));
  driver().press("?INSERT:3");
  rt::Window* w = driver().window();
  EXPECT_EQ(w->structure(), "UPDATECUSTOMERS$QUICKWINDOW");
  EXPECT_EQ(w->title(), "Adding a Customers Record");
  EXPECT_EQ(w->geometry(), (rt::Rect{-1, -1, 236, 168}));
  const char* entries[] = {"?CUS:CUSTOMERID", "?CUS:COMPANY", "?CUS:CONTACT", "?CUS:ADDRESS", "?CUS:CITY",
                           "?CUS:STATE",      "?CUS:ZIP",     "?CUS:PHONE",   "?CUS:FAX"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(w->number(entries[i]), 4 + 2 * i) << entries[i];
  EXPECT_EQ(w->number("?CUS:CUSTOMERID:PROMPT"), 3);
  EXPECT_EQ(w->number("?OK"), 21);
  EXPECT_EQ(w->number("?HELP"), 23);
  EXPECT_EQ(w->focus(), 4);   // the number entry
  EXPECT_EQ(testsupport::sharedAccessLetters(*w), std::vector<std::string>{});
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?CURRENTTAB")), "Customers record");
  driver().resize(472, 168);
  EXPECT_EQ(driver().control("?CUS:COMPANY").at, (rt::Rect{128, 34, 328, 10}));
  driver().press("?CANCEL");
  driver().selectRow("?BROWSE:1", 2);
  driver().press("?CHANGE:3");
  EXPECT_EQ(Title(), "Changing a Customers Record");
  EXPECT_EQ(driver().shown("?CUS:PHONE"), "(555)123-4567");
}

TEST_F(UpdateForm, InsertingIntoAnEmptyFileGivesNumberOne) {
  Start({});
  driver().press("?INSERT:3");
  EXPECT_EQ(driver().shown("?CUS:CUSTOMERID"), "         1");
  EXPECT_EQ(Count(), "1");   // reserved at once
  driver().type("?CUS:COMPANY", "Acme");
  driver().type("?CUS:PHONE", "(555)000-1111");
  driver().press("?OK");
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Records("SELECT CUSTOMERID || ' ' || COMPANY || ' ' || PHONE FROM CUSTOMERS"), "1 Acme 5550001111");
  EXPECT_EQ(ListIds(), std::vector<Long>{1});
  EXPECT_TRUE(driver().control("?CHANGE:3").enabled);
}

// Text its picture refuses never saves as another value: the user's text stays
// in the entry, the user is told what the field takes, and neither leaving the
// entry nor OK saves until it is put right.
TEST_F(UpdateForm, ARefusedEntryKeepsItsTextAndTheFormFromSaving) {
  struct Case {
    const char* entry;
    const char* typed;
    const char* hint;
  } cases[] = {
      {"?CUS:CUSTOMERID", "4.99", "Customer ID: whole numbers from -2147483648 to 2147483647"},
      {"?CUS:CUSTOMERID", "twelve", "Customer ID: whole numbers from -2147483648 to 2147483647"},
      {"?CUS:CUSTOMERID", "12345678901", "Customer ID: whole numbers from -2147483648 to 2147483647"},
      {"?CUS:PHONE", "(555)CALL-NOW", "Phone: a number written as (###)###-####"},
      {"?CUS:FAX", "555.123.4567", "Fax: a number written as (###)###-####"},
  };
  Start(NumberedCustomers(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " '" + c.typed + "'");
    driver().press("?INSERT:3");
    driver().type("?CUS:COMPANY", "Acme");
    const int beeps = driver().beeps();
    driver().type(c.entry, c.typed);   // typed, then left with Tab
    EXPECT_EQ(driver().shown(c.entry), c.typed);
    EXPECT_EQ(driver().inputHint(), c.hint);
    EXPECT_GT(driver().beeps(), beeps);
    EXPECT_EQ(driver().window()->focus(), driver().window()->number(c.entry));
    driver().press("?OK");
    EXPECT_EQ(Title(), "Adding a Customers Record");
    EXPECT_EQ(driver().shown(c.entry), c.typed);
    EXPECT_EQ(Records("SELECT count(*) FROM CUSTOMERS WHERE COMPANY = 'Acme'"), "0");
    driver().press("?CANCEL");
    ASSERT_EQ(Title(), "Browse the Customers File");
  }
  // Put right, it saves.
  driver().press("?INSERT:3");
  driver().type("?CUS:CUSTOMERID", "4.99");
  driver().type("?CUS:CUSTOMERID", "499");
  driver().type("?CUS:COMPANY", "Acme");
  driver().press("?OK");
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Records("SELECT CUSTOMERID FROM CUSTOMERS WHERE COMPANY = 'Acme'"), "499");
}

// An entry holds no more than its field: typing or pasting past it is cut at
// once with the warning beep, and what is saved is what the entry showed.
TEST_F(UpdateForm, TextLongerThanItsFieldIsCutWithABeepWhenTypedNotWhenSaved) {
  Start(NumberedCustomers(1));
  driver().press("?INSERT:3");
  const int beeps = driver().beeps();
  driver().type("?CUS:CITY", "Llanfairpwllgwyngyll North");   // 26 characters, the field holds 20
  EXPECT_EQ(driver().beeps(), beeps + 1);
  EXPECT_EQ(driver().shown("?CUS:CITY"), "Llanfairpwllgwyngyll");
  driver().type("?CUS:STATE", "ÖS");   // "Ö" takes two of the field's two bytes
  EXPECT_EQ(driver().shown("?CUS:STATE"), "Ö");
  driver().type("?CUS:COMPANY", "Acme");
  EXPECT_EQ(driver().beeps(), beeps + 2);
  driver().press("?OK");
  EXPECT_EQ(Records("SELECT CITY || '|' || STATE FROM CUSTOMERS WHERE COMPANY = 'Acme'"), "Llanfairpwllgwyngyll|Ö");
}

TEST_F(UpdateForm, ANewNumberIsTheHighestPlusOneEvenWithGapsBelow) {
  Start({Customer(2, "B"), Customer(9, "I")});
  driver().press("?INSERT:3");
  EXPECT_EQ(driver().shown("?CUS:CUSTOMERID"), "        10");
}

TEST_F(UpdateForm, CancelAndTheCloseBoxTakeTheReservedRecordOutAgain) {
  Start(NumberedCustomers(3));
  driver().press("?INSERT:3");
  EXPECT_EQ(Records(), "1,2,3,4");
  driver().press("?CANCEL");
  EXPECT_EQ(Records(), "1,2,3");
  driver().press("?INSERT:3");
  driver().closeWindow();
  EXPECT_EQ(Records(), "1,2,3");
  // With another number typed in, the reserved record is still the one taken out.
  driver().press("?INSERT:3");
  driver().type("?CUS:CUSTOMERID", "2");
  driver().press("?CANCEL");
  EXPECT_EQ(Records(), "1,2,3");
  EXPECT_EQ(Records("SELECT COMPANY FROM CUSTOMERS WHERE CUSTOMERID = 2"), "Company 002");
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

// A full disk or a server gone: the record reserved for an insert stays
// behind when the user does not try again, and the user is told so; the
// browse goes on.
TEST_F(UpdateForm, AReservedRecordThatCannotBeTakenOutAgainIsReported) {
  Start(NumberedCustomers(2));
  driver().press("?INSERT:3");
  Refuse("DELETE");
  driver().press("?CANCEL");
  ASSERT_TRUE(driver().hasDialog());
  EXPECT_EQ(driver().message().caption, "Delete Operation Error");
  EXPECT_NE(driver().message().text.find("refused"), std::string::npos) << driver().message().text;
  EXPECT_NE(driver().message().text.find("from the file Customers."), std::string::npos) << driver().message().text;
  driver().answer(rt::button::Ok);
  Answer("Record Update Error", rt::button::No);
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Records(), "1,2,3");
  EXPECT_EQ(SharedResponse, response::Cancelled);
  Allow();
  driver().press("?INSERT:3");
  EXPECT_EQ(driver().shown("?CUS:CUSTOMERID"), "         4");
  driver().closeWindow();
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Records(), "1,2,3");
}

// As with a delete, Yes tries again (another station that held the file to
// write may have let go meanwhile), until the record is out.
TEST_F(UpdateForm, AReservedRecordThatCouldNotBeTakenOutIsTriedAgainOnYes) {
  Start(NumberedCustomers(3));
  driver().press("?INSERT:3");
  Refuse("DELETE");
  driver().press("?CANCEL");
  ASSERT_TRUE(driver().hasDialog());
  EXPECT_EQ(driver().message().text,
            "An error (refused (1811)) was experienced when attempting to delete a record from the file Customers.");
  Answer("Delete Operation Error", rt::button::Ok);
  Answer("Record Update Error", rt::button::Yes);
  Answer("Delete Operation Error", rt::button::Ok);
  Allow();
  Answer("Record Update Error", rt::button::Yes);
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Records(), "1,2,3");
}

TEST_F(UpdateForm, ClosingTheFrameWithAnInsertFormOpenTakesTheReservedRecordOut) {
  FillCustomers(NumberedCustomers(3));
  std::ofstream("zentil.txt") << "Zentil\n";
  driver().start(MAIN);
  driver().runUntilIdle();
  driver().use("Application");
  driver().press("?VIEWVIEWCUSTOMERS");
  driver().use("Browse the Customers File");
  driver().press("?INSERT:3");
  EXPECT_EQ(Records(), "1,2,3,4");
  driver().use("Application");
  driver().press("?EXIT");
  EXPECT_TRUE(driver().ended());
  EXPECT_EQ(Records(), "1,2,3");
}

TEST_F(UpdateForm, OkOnAChangeWithoutEditingWritesNothing) {
  Start(NumberedCustomers(3));
  driver().selectRow("?BROWSE:1", 2);
  driver().press("?CHANGE:3");
  // Had the form written, this change made meanwhile would be refused or lost.
  ASSERT_TRUE(rawExec("CUSTOMERS.db", "UPDATE CUSTOMERS SET CONTACT = 'Other' WHERE CUSTOMERID = 2"));
  driver().press("?OK");
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Records("SELECT CONTACT FROM CUSTOMERS WHERE CUSTOMERID = 2"), "Other");
}

TEST_F(UpdateForm, ADuplicateNumberIsReportedAndTheFormStaysOpen) {
  Start(NumberedCustomers(3));
  driver().press("?INSERT:3");
  driver().type("?CUS:CUSTOMERID", "2");
  driver().press("?OK");
  ASSERT_TRUE(driver().hasDialog());
  EXPECT_EQ(driver().message().text, "Adding this record creates a duplicate entry for the key:CUS:Pri:CustomerID");
  Answer("Duplicate Key Error", rt::button::Ok);
  EXPECT_EQ(Title(), "Adding a Customers Record");
  EXPECT_EQ(driver().window()->focus(), driver().window()->number("?CUS:CUSTOMERID"));
  driver().type("?CUS:CUSTOMERID", "9");
  driver().press("?OK");
  EXPECT_EQ(Records(), "1,2,3,9");
  EXPECT_EQ(SelectedId(), 9);
}

TEST_F(UpdateForm, DittoRecallGivesBlanksBeforeAnySaveAndThenTheLastSavedValue) {
  CustomersDitto = {};   // as at the start of a run
  Start(NumberedCustomers(1));
  driver().press("?INSERT:3");
  driver().type("?CUS:COMPANY", "Typed");
  driver().focus("?CUS:COMPANY");
  driver().key("?CUS:COMPANY", rt::key::CtrlQuote);
  EXPECT_EQ(driver().shown("?CUS:COMPANY"), "");
  driver().type("?CUS:COMPANY", "Acme");
  driver().press("?OK");
  driver().press("?INSERT:3");
  driver().focus("?CUS:COMPANY");
  driver().key("?CUS:COMPANY", rt::key::CtrlQuote);
  EXPECT_EQ(driver().shown("?CUS:COMPANY"), "Acme");
  // Elsewhere than in an entry only the redisplay happens.
  driver().focus("?OK");
  driver().key("?OK", rt::key::CtrlQuote);
  EXPECT_EQ(driver().shown("?CUS:CUSTOMERID"), "         3");
}

TEST_F(UpdateForm, ThreeFailedAddsAskWhetherToRetry) {
  Start(NumberedCustomers(2));
  Refuse("INSERT");
  driver().press("?INSERT:3");
  Answer("Auto Increment Error", rt::button::Retry);
  Answer("Auto Increment Error", rt::button::Cancel);
  EXPECT_EQ(Title(), "Browse the Customers File");   // the form never opened
  EXPECT_EQ(Records(), "1,2");
  EXPECT_EQ(driver().messagesShown().size(), 2u);
}

TEST_F(UpdateForm, AFailedRewriteOfTheNewRecordKeepsTheFormOpen) {
  Start(NumberedCustomers(2));
  driver().press("?INSERT:3");
  Refuse("UPDATE");
  driver().press("?OK");
  Answer("Record Insert Error", rt::button::Ok);
  EXPECT_EQ(Title(), "Adding a Customers Record");
  driver().press("?CANCEL");
  EXPECT_EQ(Records(), "1,2");
}

TEST_F(UpdateForm, AFailedUpdateAsksWhetherToSaveAgain) {
  Start(NumberedCustomers(2));
  driver().press("?CHANGE:3");
  driver().type("?CUS:CONTACT", "New");
  Refuse("UPDATE");
  driver().press("?OK");
  Answer("Update Operation Error", rt::button::Ok);
  Answer("Record Update Error", rt::button::Yes);         // tries again
  Answer("Update Operation Error", rt::button::Ok);
  Answer("Record Update Error", rt::button::Cancel);      // stays
  EXPECT_EQ(Title(), "Changing a Customers Record");
  Allow();
  driver().press("?OK");
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Records("SELECT CONTACT FROM CUSTOMERS WHERE CUSTOMERID = 1"), "New");
  // No: the form closes cancelled and nothing is written.
  driver().press("?CHANGE:3");
  driver().type("?CUS:CONTACT", "Newer");
  Refuse("UPDATE");
  driver().press("?OK");
  Answer("Update Operation Error", rt::button::Ok);
  Answer("Record Update Error", rt::button::No);
  EXPECT_EQ(Title(), "Browse the Customers File");
  EXPECT_EQ(Records("SELECT CONTACT FROM CUSTOMERS WHERE CUSTOMERID = 1"), "New");
}

TEST_F(UpdateForm, AFailedDeleteAsksWhetherToTryAgain) {
  Start(NumberedCustomers(2));
  Refuse("DELETE");
  driver().press("?DELETE:3");
  Answer("Confirm Delete", rt::button::Ok);
  Answer("Delete Operation Error", rt::button::Ok);
  Answer("Record Update Error", rt::button::Yes);
  Answer("Delete Operation Error", rt::button::Ok);
  Answer("Record Update Error", rt::button::No);
  EXPECT_FALSE(driver().hasDialog());
  EXPECT_EQ(Records(), "1,2");
  Allow();
  driver().press("?DELETE:3");
  Answer("Confirm Delete", rt::button::Ok);
  EXPECT_EQ(Records(), "2");
}

}  // namespace
