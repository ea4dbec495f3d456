// The standard message catalogue: every message's caption, text, icon,
// buttons, default button and halt; the forms that depend on the texts or the
// error; and the description of the error passed.
#include <gtest/gtest.h>

#include "common/standard_message.h"
#include "runtime/headless/driver.h"
#include "runtime/status.h"

namespace {

namespace B {
// Runs StandardMessage for one number after another under a headless driver and compares the box,
// the returned button and the halt with expected values written out in tables. The call takes its
// input from globals: a test puts the error into reported, show() sets the number and the two
// texts, and callStandardMessage leaves its result in another global. show() then answers the box
// and gathers everything in a Shown. As those globals are shared, one call has to be over before
// the next is prepared.
constexpr int OK = rt::button::Ok, Yes = rt::button::Yes, No = rt::button::No, Retry = rt::button::Retry,
              Cancel = rt::button::Cancel;
}
constexpr rt::Icon Warn = rt::Icon::Exclamation, Ask = rt::Icon::Question;

// One StandardMessage call on a runtime thread, answered with `answer`
// (0: the box's default button).
struct Shown {
  bool boxShown = false;
  rt::MessageBoxRequest box;
  // -1 means that the call never came back, as after a halt; a call that returns without a box
  // gives 0.
  Long result = -1;
  std::string haltText;
  int exitCode = -1;
};

// Globals, because the driver starts callStandardMessage without arguments. number, first, second
// and result are set by show(), reported by the test itself.
Long number = 0;
std::string first, second;
rt::Status reported;
Long result = -1;

// The thread's current error is another one: the message reports what it is given.
void callStandardMessage() {
  // Were this error used by mistake, the texts would say Record Not Available (33) where the
  // tables expect Err (5).
  rt::setLastError(rt::Status::failure(33, "Record Not Available"));
  // The cast lets numbers through that the catalogue does not have. The assignment happens only if
  // the call returns, so a halt leaves the -1 of show() in place.
  result = StandardMessage(static_cast<Message>(number), reported, first, second);
}

Shown show(Long n, std::string f = {}, std::string s = {}, int answer = 0) {
  number = n;
  first = std::move(f);
  second = std::move(s);
  // Without this reset, a call that ends in a halt would show the result of the call before it.
  result = -1;
  rt::headless::Driver ui;
  ui.start(callStandardMessage);
  Shown out;
  if (ui.hasDialog()) {
    out.boxShown = true;
    out.box = ui.message();
    ui.answer(answer ? answer : out.box.defaultButton);
  }
  // Read after the answer, since the call returns, or halts the program, only once its box is
  // closed; with no box it has already returned.
  out.result = result;
  out.haltText = ui.haltText();
  out.exitCode = ui.exitCode();
  return out;
}

struct StandardMessages : ::testing::Test {
  void SetUp() override {
    InitializeGlobals();
    // Described as Err (5) in the texts. Tests put other errors into this global, so it is set
    // anew before each one.
    reported = rt::Status::failure(5, "Err");
  }
};

// Numbers 15, 29 and 31 are not in the table, as their wording depends on the text or the error
// passed; MessagesWithTwoForms has them.
TEST_F(StandardMessages, EveryMessageOfTheCatalogue) {
  struct Case {
    Long number;
    const char* caption;
    const char* text;
    rt::Icon icon;
    int buttons, defaultButton;
    // Null where the program goes on after the default button, so that the result can be checked
    // too.
    const char* halt;
  } cases[] = {
      {1, "Invalid File", "Error: (Err (5)) accessing First Text.  Press OK to end this application.", Warn, B::OK, B::OK, "Invalid File!"},
      {2, "Invalid Key", "First Text key file is invalid.  Do you want to rebuild the key?", Ask, B::Yes + B::No, B::Yes, nullptr},  // halts only on No
      {3, "Key Rebuild Error", "Error: (Err (5)) repairing key for First Text.  Press OK to end this application.", Warn, B::OK, B::OK, "Error Rebuilding Key!"},
      {4, "File Creation Error", "Error: (Err (5)) creating First Text.  Press OK to end this application.", Warn, B::OK, B::OK, "File Creation Error!"},
      {5, "File Creation Error", "Error: (Err (5)) opening created file:First Text.  Press OK to end this application.", Warn, B::OK, B::OK, "File Creation Error!"},
      {6, "Procedure not defined", "The Procedure First Text has not been defined.", Warn, B::OK, B::OK, nullptr},
      {7, "", "Unable to read keyed record.  Error: Err (5).  Insert Aborted", Warn, B::OK, B::OK, nullptr},
      {8, "Range Error", "The value of First Text must be lower than Second.", Warn, B::OK, B::OK, nullptr},
      {9, "Range Error", "The value of First Text must be higher than Second.", Warn, B::OK, B::OK, nullptr},
      {10, "Range Error", "The value of First Text must be between Second.", Warn, B::OK, B::OK, nullptr},
      {11, "Field Contents Error", "The value for First Text must be found in the Second file.", Warn, B::OK, B::OK, nullptr},
      {12, "Referential Integrity Update Error", "This record is referenced from the file First Text.  Linking field(s) have been restricted from change and have been reset to original values.", Warn, B::OK, B::OK, nullptr},
      {13, "Referential Integrity Delete Error", "This record is referenced from the file First Text.  This record cannot be deleted while these references exist.", Warn, B::OK, B::OK, nullptr},
      {14, "Record Insert Error", "An error was experienced during the update of record.  Error: Err (5).", Warn, B::OK, B::OK, nullptr},
      {16, "Record Update Error", "An error was experienced changing this record.  Do you want to try to save again?", Warn, B::Yes + B::No + B::Cancel, B::Cancel, nullptr},
      {17, "Delete Operation Error", "An error (Err (5)) was experienced when attempting to delete a record from the file First Text.", Warn, B::OK, B::OK, nullptr},
      {18, "Record Update Error", "An error was experienced deleting this record.  Do you want to try to save again?", Warn, B::Yes + B::No + B::Cancel, B::Cancel, nullptr},
      {19, "Invalid Request", "This procedure was called to insert a record, however inserts are not allowed for this procedure.  Press OK to return to the calling procedure", Warn, B::OK, B::OK, nullptr},
      {20, "Invalid Request", "This procedure was called to change a record, however changes are not allowed for this procedure.  Press OK to return to the calling procedure", Warn, B::OK, B::OK, nullptr},
      {21, "Invalid Request", "This procedure was called to delete a record, however deletions are not allowed for this procedure.  Press OK to return to the calling procedure", Warn, B::OK, B::OK, nullptr},
      {22, "File Creation Not Allowed", "The File First Textwas not found, and creation of the file is not allowed.  Press OK to end this application.", Warn, B::OK, B::OK, "File Creation Error!"},
      {23, "Update Cancelled", "Are you sure you want to cancel?", Ask, B::Yes + B::No, B::No, nullptr},
      {24, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key:First Text", Warn, B::OK, B::OK, nullptr},
      {25, "Auto Increment Error", "Attempts to automatically number this record have failed.  Error: Err (5).", Warn, B::Retry + B::Cancel, B::Cancel, nullptr},
      {26, "File Load Error", "First Text File Load Error.  Error: Err (5).", Warn, B::OK, B::OK, nullptr},
      {27, "Cancel Request", "Are you certain you want to stop loading First Text?", Ask, B::OK + B::Cancel, B::Cancel, nullptr},
      {28, "File Load Error", "First Text File Load Error.  The file you've requested contains no text.", Warn, B::OK, B::OK, nullptr},
      {30, "File Access Error", "File (First Text) could not be opened.  Error: Err (5).", Warn, B::OK, B::OK, nullptr},
      {32, "Confirm Delete", "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.", Ask, B::OK + B::Cancel, B::Cancel, nullptr},
      {33, "Update Cancelled", "Do you want to save the changes to this record?", Ask, B::Yes + B::No + B::Cancel, B::No, nullptr},
      {34, "Transaction Framing Error", "Error: (Err (5)) attempting to frame the first text transaction on Second.  First Text transaction cancelled.", Warn, B::OK, B::OK, nullptr},
      {35, "Record Retrieval Error", "Error: (Err (5)) attempting to access a record from the First Text file.  Returning to previous window.", Warn, B::OK, B::OK, nullptr},
      {36, "View Open Error", "Error: (Err (5)) attempting to open the current VIEW. Filter and Range Limits ignored.", Warn, B::OK, B::OK, nullptr},
      {37, "Record Added", "This record has been added to the file. Do you want to add another record?", Ask, B::Yes + B::No, B::Yes, nullptr},
      {38, "Record Was Not Updated", "This record was changed by another station. Those changes will now be displayed. Use the Ditto Button or Ctrl+' to recall your changes.", Warn, B::OK, B::OK, nullptr},
  };
  for (const Case& c : cases) {
    // The trailing spaces must not reach the box: First Text with three spaces after it and Second
    // with one appear cut in the expected texts. Message 34 also uses the first text in small
    // letters once.
    Shown s = show(c.number, "First Text   ", "Second ");
    ASSERT_TRUE(s.boxShown) << c.number;
    EXPECT_EQ(s.box.caption, c.caption) << c.number;
    EXPECT_EQ(s.box.text, c.text) << c.number;
    EXPECT_EQ(s.box.icon, c.icon) << c.number;
    EXPECT_EQ(s.box.buttons, c.buttons) << c.number;
    EXPECT_EQ(s.box.defaultButton, c.defaultButton) << c.number;
    EXPECT_EQ(s.haltText, c.halt ? c.halt : "") << c.number;
    EXPECT_EQ(s.exitCode, 0) << c.number;
    // After a halt StandardMessage has not returned, so there is no button to compare.
    if (!c.halt) {
      EXPECT_EQ(s.result, c.defaultButton) << c.number;
    }
  }
}

// The catalogue test presses the default Yes; this one takes the No way too. The result is the
// button itself, which for Yes is 2.
TEST_F(StandardMessages, InvalidKeyAnsweredYesReturns2AndNoEndsTheProgram) {
  Shown yes = show(2, "CUSTOMERS", {}, B::Yes);
  EXPECT_EQ(yes.result, 2);
  EXPECT_EQ(yes.haltText, "");
  Shown no = show(2, "CUSTOMERS", {}, B::No);
  EXPECT_EQ(no.result, -1);   // never returned
  EXPECT_EQ(no.haltText, "Invalid Key!");
  EXPECT_EQ(no.exitCode, 0);
}

// Message 15 goes by the error: 89 or none gives the short text, while 33 gives the long one with
// the first text as probable cause. Messages 29 and 31 go by the first text.
TEST_F(StandardMessages, MessagesWithTwoForms) {
  struct Case {
    Long number;
    const char* first;
    int code;
    const char* caption;
    const char* text;
  } cases[] = {
      {15, "Customers", 89, "Update Operation Error", "This record was changed by another station."},
      {15, "Customers", 0, "Update Operation Error", "This record was changed by another station."},
      {15, "Customers", 33, "Update Operation Error",
       "An error (Saved (33)) was experienced when attempting to update a record from the file.  Probable Cause: "
       "Customers."},
      {29, "Down", 0, "End of File Error",
       "The end of the viewed file was encountered.  Do you want to start again from the beginning?"},
      {29, "down", 0, "Beginning of File Error",
       "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?"},
      {29, "", 0, "Beginning of File Error",
       "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?"},
      {31, "Put", 33, "Process PUT Error",
       "An error was experienced when making changes to the Products file.  Error: Saved (33)"},
      {31, "Delete", 33, "Process DELETE Error",
       "An error was experienced when deleting a record from the Products file.  Error: Saved (33)"},
  };
  // Down is matched with its capital letter: down and the empty text both lead to the
  // beginning-of-file form of message 29.
  for (const Case& c : cases) {
    reported = c.code ? rt::Status::failure(c.code, "Saved") : rt::Status::success();
    Shown s = show(c.number, c.first, "Products");
    EXPECT_EQ(s.box.caption, c.caption) << c.number << " " << c.first;
    EXPECT_EQ(s.box.text, c.text) << c.number << " " << c.first;
  }
}

TEST_F(StandardMessages, ADriverErrorIsDescribedWithItsOwnTextAndCode) {
  // A driver error is written just as the others are, its text followed by its code in brackets:
  // disk I/O error and 10 become disk I/O error (10).
  reported = rt::Status::driver(10, "disk I/O error");
  EXPECT_EQ(show(17, "Customers").box.text,
            "An error (disk I/O error (10)) was experienced when attempting to delete a record from the file Customers.");
  // Spaces at the end of the driver's text are dropped before the code is added, or a gap would
  // stand before (14).
  reported = rt::Status::driver(14, "unable to open database file   ");
  EXPECT_EQ(show(35, "Customers").box.text,
            "Error: (unable to open database file (14)) attempting to access a record from the Customers file.  "
            "Returning to previous window.");
}

TEST_F(StandardMessages, TheErrorDescriptionIsCutTo150Characters) {
  // The cut applies to the whole description, code included: 200 letters and then (47) come down
  // to the first 150 letters, and the code is lost. The full stop belongs to the message and
  // stays.
  reported = rt::Status::failure(47, std::string(200, 'x'));
  Shown s = show(14);
  EXPECT_EQ(s.box.text, "An error was experienced during the update of record.  Error: " + std::string(150, 'x') + ".");
}

TEST_F(StandardMessages, ANumberOutsideTheCatalogueShowsNothing) {
  // 39 lies just past the last number, 38; 0 and -1 lie below the first.
  for (Long n : {0, 39, -1}) {
    Shown s = show(n, "x");
    EXPECT_FALSE(s.boxShown) << n;
    EXPECT_EQ(s.result, 0) << n;
  }
}

}  // namespace
