// Saving the user info form: insert into an empty CONTROL and change after,
// OK without a change, the question on closing with unsaved changes, a record
// changed by another station meanwhile, and failed writes.
#include <string>
#include <vector>

#include "user_info_fixture.h"

namespace {

// The record count is the point of both halves: the first OK adds a record, and the second, made
// without a request, must find that record and change it, not add another.
TEST_F(UserInfoTest, AnEmptyFileGetsOneRecordAndTheNextOpeningChangesIt) {
  ASSERT_TRUE(CONTROL.create().ok());
  auto& first = open(request::Insert);
  first.type("?CON:USERNAME", "Ann");
  first.type("?CON:COMPANYPHONE", "(555)123-4567");
  first.press("?OK");
  ASSERT_TRUE(first.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  ControlRecord r;
  ASSERT_EQ(stored(r), 1);
  EXPECT_EQ(r.USERNAME.trimmed(), "Ann");
  // The picture's punctuation is dropped and the digits are stored as one number. 5551234567 does
  // not fit in 32 bits, so the field needs a wider type.
  EXPECT_EQ(r.COMPANYPHONE.value, 5551234567);

  auto& second = open();
  EXPECT_EQ(second.shown("?CON:USERNAME"), "Ann");
  second.type("?CON:USERNAME", "Bea");
  second.press("?OK");
  ASSERT_TRUE(second.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  ASSERT_EQ(stored(r), 1);
  EXPECT_EQ(r.USERNAME.trimmed(), "Bea");
  // The phone number was not touched in the second form, so it must survive a save that changes
  // only the name.
  EXPECT_EQ(r.COMPANYPHONE.value, 5551234567);
}

TEST_F(UserInfoTest, AMissingFileIsCreatedAndGetsTheRecord) {
  auto& ui = open();   // from the menu: no request
  ui.type("?CON:USERNAME", "Ann");
  ui.press("?OK");
  ASSERT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  ControlRecord r;
  EXPECT_EQ(stored(r), 1);
  EXPECT_EQ(r.USERNAME.trimmed(), "Ann");
  EXPECT_EQ(ControlUseCount, 0);
  EXPECT_FALSE(CONTROL.isOpen());
}

TEST_F(UserInfoTest, OkWithoutAChangeWritesNothingAndCompletes) {
  seed(settings("Ann"));
  auto& ui = open();
  // Had the form written its unchanged copy, the other station's change would
  // be refused or lost.
  otherStationRuns("UPDATE CONTROL SET USERNAME = 'Theirs'");
  ui.press("?OK");
  ASSERT_TRUE(ui.ended());
  EXPECT_TRUE(ui.messagesShown().empty());
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(storedUser(), "Theirs");
}

TEST_F(UserInfoTest, CancelWithoutAChangeClosesWithoutAsking) {
  seed(settings("Ann"));
  auto& ui = open();
  ui.press("?CANCEL");
  ASSERT_TRUE(ui.ended());
  EXPECT_TRUE(ui.messagesShown().empty());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

// The response is compared only for answers that close the form, so the 0 in the Cancel row is a
// filler.
struct CloseAnswer {
  int button;
  bool closes;
  const char* storedUser;
  Long response;
};

TEST_F(UserInfoTest, ClosingAfterAChangeAsksWhetherToSave) {
  const CloseAnswer answers[] = {
      {rt::button::Yes, true, "Bea", response::Completed},
      {rt::button::No, true, "Ann", response::Cancelled},
      {rt::button::Cancel, false, "Ann", 0},
  };
  // Runs all three answers for both ways of closing, six rounds in one test folder.
  for (bool closeBox : {false, true}) {
    for (const CloseAnswer& a : answers) {
      SCOPED_TRACE(testing::Message() << "button " << a.button << (closeBox ? " close box" : " Cancel"));
      // Puts "Ann" back after a round that saved "Bea". Without it, typing "Bea" in the next round
      // would be no change and no question would come. It needs CONTROL closed, which endForm()
      // sees to at the end of each round.
      seed(settings("Ann"));
      // Cleared so that a response left by the previous round cannot pass for this one's.
      SharedResponse = 0;
      auto& form = open();
      form.type("?CON:USERNAME", "Bea");
      if (closeBox)
        form.closeWindow();
      else
        form.press("?CANCEL");
      ASSERT_TRUE(form.hasDialog());
      const rt::MessageBoxRequest& m = form.message();
      EXPECT_EQ(m.caption, "Update Cancelled");
      EXPECT_EQ(m.text, "Do you want to save the changes to this record?");
      EXPECT_EQ(m.icon, rt::Icon::Question);
      EXPECT_EQ(m.buttons, rt::button::Yes | rt::button::No | rt::button::Cancel);
      EXPECT_EQ(m.defaultButton, rt::button::No);
      form.answer(a.button);
      EXPECT_EQ(form.ended(), a.closes);
      EXPECT_EQ(form.messagesShown().size(), 1u);
      if (a.closes) {
        EXPECT_EQ(SharedResponse, a.response);
      }
      if (!a.closes) {
        EXPECT_EQ(form.window()->focus(), form.window()->number("?CON:USERNAME"));
        EXPECT_EQ(form.shown("?CON:USERNAME"), "Bea");
      }
      // The Cancel answer leaves the form open, so it is ended here before the file is read. The
      // form reference is dead from this point on.
      endForm();
      EXPECT_EQ(storedUser(), a.storedUser);
    }
  }
}

TEST_F(UserInfoTest, ARecordChangedByAnotherStationIsShownAndTheNextSaveSucceeds) {
  seed(settings("Ann", "Acme"));
  auto& ui = open();
  ui.type("?CON:USERNAME", "Mine");
  // Changes one field the user edited and one the user did not, so the reload can be checked on
  // both.
  otherStationRuns("UPDATE CONTROL SET USERNAME = 'Theirs', COMPANYNAME = 'Other Co'");
  ui.press("?OK");
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Record Was Not Updated");
  ui.answer(rt::button::Ok);
  ASSERT_FALSE(ui.ended());
  EXPECT_EQ(ui.shown("?CON:USERNAME"), "Theirs");
  EXPECT_EQ(ui.shown("?CON:COMPANYNAME"), "Other Co");
  EXPECT_EQ(ui.window()->focus(), ui.window()->number("?CON:USERNAME"));
  // The user's own value comes back with the recall key.
  ui.key("?CON:USERNAME", rt::key::CtrlQuote);
  EXPECT_EQ(ui.shown("?CON:USERNAME"), "Mine");
  ui.press("?OK");
  ASSERT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  ControlRecord r;
  ASSERT_EQ(stored(r), 1);
  EXPECT_EQ(r.USERNAME.trimmed(), "Mine");
  // The user typed only a name. The other station's company survives because the form reloaded the
  // record before this second save.
  EXPECT_EQ(r.COMPANYNAME.trimmed(), "Other Co");
}

TEST_F(UserInfoTest, AFailedChangeAsksToTryAgain) {
  seed(settings("Ann"));
  auto& ui = open();
  ui.type("?CON:USERNAME", "Bea");
  // Taken after the form has read its record. BEGIN IMMEDIATE keeps out other writers but not
  // readers, so it is the save that fails.
  holdLock();
  // Each try: the transaction cannot begin, then the question to try again.
  auto tryAndExpectQuestion = [&] {
    ASSERT_TRUE(ui.hasDialog());
    EXPECT_EQ(ui.message().caption, "Transaction Framing Error");
    ui.answer(rt::button::Ok);
    ASSERT_TRUE(ui.hasDialog());
    const rt::MessageBoxRequest& m = ui.message();
    EXPECT_EQ(m.caption, "Record Update Error");
    EXPECT_EQ(m.text, "An error was experienced changing this record.  Do you want to try to save again?");
    EXPECT_EQ(m.buttons, rt::button::Yes | rt::button::No | rt::button::Cancel);
  };
  ui.press("?OK");
  tryAndExpectQuestion();
  ui.answer(rt::button::Cancel);   // back to the form
  ASSERT_FALSE(ui.hasDialog());
  EXPECT_EQ(ui.window()->focus(), ui.window()->number("?CON:USERNAME"));

  ui.press("?OK");
  tryAndExpectQuestion();
  ui.answer(rt::button::No);       // close: the unsaved change is asked about
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().text, "Do you want to save the changes to this record?");
  ui.answer(rt::button::Cancel);
  ASSERT_FALSE(ui.ended());

  ui.press("?OK");
  tryAndExpectQuestion();
  // Released while the question is still waiting, so that the retry started by Yes finds the file
  // free.
  releaseLock();
  ui.answer(rt::button::Yes);      // try again: now it is written
  ASSERT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(storedUser(), "Bea");
}

TEST_F(UserInfoTest, AFailedInsertIsReportedAndTheFormKeepsTheTypedValues) {
  // holdLock() opens CONTROL.db without the flag that creates it, so the file has to exist first.
  ASSERT_TRUE(CONTROL.create().ok());
  auto& ui = open(request::Insert);
  ui.type("?CON:USERNAME", "Ann");
  holdLock();
  ui.press("?OK");
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Record Insert Error");
  // Compares only the start of the text, since what follows is the error's own wording.
  EXPECT_EQ(ui.message().text.rfind("An error was experienced during the update of record.  Error: ", 0), 0u);
  ui.answer(rt::button::Ok);
  ASSERT_FALSE(ui.ended());
  EXPECT_EQ(ui.shown("?CON:USERNAME"), "Ann");
  EXPECT_EQ(ui.window()->focus(), ui.window()->number("?CON:USERNAME"));
  releaseLock();
  ui.press("?OK");
  ASSERT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(storedUser(), "Ann");
}

// A settings record that is there but cannot be read is no empty file: the
// form says so and ends, and never adds a second, blank record.
TEST_F(UserInfoTest, ASettingsRecordThatCannotBeReadIsReportedAndNoSecondOneIsAdded) {
  seed(settings("Ann"));
  // SQLite does not enforce a column's declared length, so plain SQL can store 45 characters that
  // the record's field cannot take.
  otherStationRuns("UPDATE CONTROL SET USERNAME = '" + std::string(45, 'X') + "'");   // longer than its field
  // Opened with an insert request on purpose: even then the unreadable record must not be taken
  // for an empty file.
  auto& ui = open(request::Insert);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Record Retrieval Error");
  EXPECT_EQ(ui.message().text, "Error: (Invalid Data File (47)) attempting to access a record from the Control file.  "
                               "Returning to previous window.");
  ui.answer(rt::button::Ok);
  ASSERT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  ControlRecord first;
  // stored() counts the records separately from reading the first one, so the count is right
  // although this record cannot be read.
  EXPECT_EQ(stored(first), 1);
}

}  // namespace
