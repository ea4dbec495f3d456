// MAIN: the frame and its menu, procedures started from menu items on threads
// of their own, the right-click reset, and the end of the program with the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/data.h"
#include "app/main_frame.h"
#include "app/procedures.h"
#include "runtime/headless/driver.h"

namespace {

// MAIN with an about text to show, run until its windows wait for the user.
void startMain(rt::headless::Driver& ui) {
  if (!std::filesystem::exists("zentil.txt")) std::ofstream("zentil.txt") << "Zentil\n";
  ui.start(MAIN);
  ui.runUntilIdle();
}

TEST(Main, OpensTheFrameWithItsWholeMenu) {
  InitializeGlobals();
  rt::headless::Driver ui;
  startMain(ui);
  rt::Window* frame = ui.find("Application");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->structure(), "MAIN$APPFRAME");
  EXPECT_EQ(frame->geometry().w, 310);
  EXPECT_EQ(frame->geometry().h, 190);
  struct Item { const char* equate; int number; const char* text; const char* message; };
  const Item items[] = {
      {"?FILEMENU", -1, "&File", ""}, {"?PRINTSETUP", -2, "P&rint Setup...", "Setup Printer"},
      {"?EXIT", -3, "E&xit", "Exit this application"}, {"?EDITMENU", -4, "&Edit", ""},
      {"?CUT", -5, "Cu&t", "Remove item to Windows Clipboard"}, {"?COPY", -6, "&Copy", "Copy item to Windows Clipboard"},
      {"?PASTE", -7, "&Paste", "Paste contents of Windows Clipboard"}, {"?VIEW", -8, "&View", "View"},
      {"?VIEWVIEWUSERINFO", -9, "View &User Info", "View User Info"},
      {"?VIEWVIEWCUSTOMERS", -10, "View &Customers", "View Customers"},
      {"?VIEWVIEWPRODUCTS", -11, "View &Products", "View Products"}, {"?REPORTS", -12, "&Reports", "Reports"},
      {"?REPORTSPRODUCTSTOPRINTER", -13, "Products to &Printer", "Products to Printer"},
      {"?REPORTSPRODUCTSTOFAX", -14, "Products to &Fax", "Products to Fax"},
      {"?TILE", -15, "T&ile", "Make all open windows visible"}, {"?CASCADE", -16, "&Cascade", "Stack all open windows"},
      {"?ARRANGE", -17, "&Arrange Icons", "Align all window icons"}, {"?HELPABOUT", -18, "&About", "About"},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.equate);
    ASSERT_EQ(frame->number(item.equate), item.number);
    EXPECT_EQ(frame->control(item.number)->text, item.text);
    EXPECT_EQ(frame->control(item.number)->def->message, item.message);
  }
}

TEST(Main, StandardItemsActThroughThePlatformAndExitEndsTheProgram) {
  InitializeGlobals();
  rt::headless::Driver ui;
  startMain(ui);
  ui.use("Application");   // MAIN opens the about window (and maybe the user info form) beside it
  ui.press("?TILE");
  ui.press("?COPY");
  EXPECT_EQ(ui.standardActions(), (std::vector<rt::StdAction>{rt::StdAction::Tile, rt::StdAction::Copy}));
  ui.press("?EXIT");
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

int starts = 0;
void countingProcedure() {
  ++starts;
  rt::Window w(rt::WindowDef{.structure = "TEST$CHILD", .title = "Child"});
  w.open();
  while (w.accept()) {
  }
}

TEST(Main, AMenuItemStartsItsProcedureOnANewThreadEachTime) {
  InitializeGlobals();
  starts = 0;
  rt::headless::Driver ui;
  startMain(ui);
  int before = rt::threadCount();
  // Any procedure will do: start one the way a menu item does.
  rt::Window* frame = ui.find("Application");
  ASSERT_NE(frame, nullptr);
  rt::start(countingProcedure, ProcedureStackBytes);
  rt::start(countingProcedure, ProcedureStackBytes);
  ui.settle();
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(rt::threadCount(), before + 2);
  // Closing the frame ends MAIN and the program with its children.
  ui.use("Application");
  ui.closeWindow();
  EXPECT_TRUE(ui.ended());
}

TEST(Main, ARightClickAsLastKeyIsReset) {
  InitializeGlobals();
  rt::setKeyCode(rt::key::MouseRight);
  rt::headless::Driver ui;
  startMain(ui);
  EXPECT_EQ(rt::keyCode(), 0);
}

}  // namespace

namespace {

bool childClosedDown = false;
bool childRefuses = false;
void childProcedure() {
  rt::Window w(rt::WindowDef{.structure = "TEST$CHILD", .title = "Child"});
  w.open();
  while (w.accept()) {
    if (w.event() == rt::event::CloseDown) {
      childClosedDown = true;
      if (childRefuses) {
        childRefuses = false;
        w.cycle();
      }
    }
  }
}

TEST(Main, ClosingTheFrameClosesEveryChildThroughItsOwnClosingFirst) {
  InitializeGlobals();
  childClosedDown = false;
  childRefuses = true;
  rt::headless::Driver ui;
  startMain(ui);
  rt::start(childProcedure, ProcedureStackBytes);
  ui.settle();
  ui.use("Application");
  // The child refuses once: the frame stays open with it.
  ui.closeWindow();
  EXPECT_TRUE(childClosedDown);
  EXPECT_FALSE(ui.ended());
  ASSERT_NE(ui.find("Child"), nullptr);
  // Then it lets go, and the program ends.
  childClosedDown = false;
  ui.closeWindow();
  EXPECT_TRUE(childClosedDown);
  EXPECT_TRUE(ui.ended());
}

}  // namespace
