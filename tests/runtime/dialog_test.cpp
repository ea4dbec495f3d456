// Dialog services: the answer reaches the thread that asked, other threads go
// on while a dialog is up, and the pop-up menu numbers only its items.
#include <gtest/gtest.h>

#include <string>

#include "runtime/dialog.h"
#include "runtime/headless/driver.h"

namespace {

// Runs small programs under the headless driver. Starting one brings it to its dialog, the test
// looks at what is shown, and the driver's answer lets the program go on and store its result in
// these variables. They outlive a single test, so a check that something has not happened yet
// needs them reset first.
int answer = -1;
std::string chosen;
bool otherRan = false;

TEST(Dialogs, MessageBoxReturnsTheButtonPressedWhileOtherThreadsGoOn) {
  answer = -1;
  otherRan = false;
  rt::headless::Driver ui;
  ui.start([] {
    rt::start([] { otherRan = true; }, 25000);
    // The buttons are added up into one set; the last value is the default.
    answer = rt::message({"Save the changes?", "Update Cancelled", rt::Icon::Question,
                          rt::button::Yes + rt::button::No + rt::button::Cancel, rt::button::No});
  });
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_TRUE(otherRan);
  EXPECT_EQ(ui.message().caption, "Update Cancelled");
  EXPECT_EQ(ui.message().defaultButton, rt::button::No);
  // Still the starting value: the call has not returned while the dialog is up.
  EXPECT_EQ(answer, -1);
  ui.answer(rt::button::Yes);
  EXPECT_EQ(answer, rt::button::Yes);
  EXPECT_FALSE(ui.hasDialog());
}

TEST(Dialogs, AnAnswerThatIsNotOneOfTheButtonsGivesTheDefault) {
  rt::headless::Driver ui;
  ui.start([] { answer = rt::message({"t", "c", rt::Icon::Exclamation, rt::button::Ok + rt::button::Cancel, rt::button::Cancel}); });
  // Yes is not in the set Ok + Cancel, so the default, Cancel, comes back.
  ui.answer(rt::button::Yes);
  EXPECT_EQ(answer, rt::button::Cancel);
}

TEST(Dialogs, FileDialogGivesThePathOrNothing) {
  rt::headless::Driver ui;
  ui.start([] {
    // A mark that shows a cancelled dialog left the choice alone.
    chosen = "unchanged";
    std::string path;
    answer = rt::chooseFile({"Choose a File", "", "winfax cover page|*.cvp", 2}, path) ? 1 : 0;
    if (answer) chosen = path;
  });
  EXPECT_EQ(ui.dialog().file.title, "Choose a File");
  ui.cancelFile();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(chosen, "unchanged");

  ui.start([] {
    std::string path;
    if (rt::chooseFile({"Choose a File", "", "Winfax Attachments|*.FXS", 2}, path)) chosen = path;
  });
  ui.chooseFile("/home/office/price.FXS");
  EXPECT_EQ(chosen, "/home/office/price.FXS");
}

TEST(Dialogs, PopupReturnsTheItemNumberAndZeroForDisabledOrDismissed) {
  rt::headless::Driver ui;
  auto ask = [&](int item) {
    // Insert is 1, Change 2 and Delete 3; the dash takes no number, and ~ disables an item.
    ui.start([] { answer = rt::popup("&Insert|~&Change|&Delete|-|~&Select"); });
    ui.answer(item);
    return answer;
  };
  EXPECT_EQ(ask(1), 1);
  EXPECT_EQ(ask(3), 3);   // the separator is not counted
  EXPECT_EQ(ask(2), 0);   // disabled
  EXPECT_EQ(ask(0), 0);   // dismissed
}

}  // namespace
