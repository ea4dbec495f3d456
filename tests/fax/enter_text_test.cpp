// ENTERTEXT: the cover-page text window edits GLO.TEXTMESSAGE itself.
#include <gtest/gtest.h>

#include <string>

#include "data/data.h"
#include "fax/fax_procedures.h"
#include "runtime/headless/driver.h"

namespace {

class EnterText : public testing::Test {
 protected:
  // The globals are reset before the window opens, so each test begins with a blank text.
  void SetUp() override {
    InitializeGlobals();
    ui.start(ENTERTEXT);
    ASSERT_NE(ui.find("Enter Text For Cover Page"), nullptr);
  }
  rt::headless::Driver ui;
};

TEST_F(EnterText, OkWithAnEmptyBoxCompletesWithABlankText) {
  rt::Window* w = ui.window();
  EXPECT_EQ(w->structure(), "ENTERTEXT$WINDOW");
  EXPECT_EQ(w->geometry().w, 185);
  EXPECT_EQ(w->geometry().h, 92);
  EXPECT_EQ(w->focus(), w->number("?GLO:TEXTMESSAGE"));
  ui.press("?OKBUTTON");
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_TRUE(GLO.TEXTMESSAGE.blank());
}

// The two lines take 26 characters, so 229 of the 300 x's fit and the last 71 are dropped. Line
// breaks count towards the 255.
TEST_F(EnterText, LineBreaksStayAndNoMoreThan255CharactersAreTaken) {
  const std::string lines = "Dear Ann,\nour new prices.\n";
  ui.type("?GLO:TEXTMESSAGE", lines + std::string(300, 'x'));
  ui.press("?OKBUTTON");
  EXPECT_EQ(SharedResponse, response::Completed);
  EXPECT_EQ(GLO.TEXTMESSAGE.trimmed(), lines + std::string(255 - lines.size(), 'x'));
}

// Cancel changes only the response. There is no separate copy to throw away, so the typed text
// outlives the window.
TEST_F(EnterText, CancelOrClosingAfterTypingLeavesTheTypedText) {
  ui.type("?GLO:TEXTMESSAGE", "Typed");
  ui.press("?CANCELBUTTON");
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
  EXPECT_EQ(GLO.TEXTMESSAGE.trimmed(), "Typed");

  // Started again without InitializeGlobals, so the text of the first round is still there to be
  // shown.
  ui.start(ENTERTEXT);
  EXPECT_EQ(ui.shown("?GLO:TEXTMESSAGE"), "Typed");   // the box shows the variable
  ui.closeWindow();
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

}  // namespace
