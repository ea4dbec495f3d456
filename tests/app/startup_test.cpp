// MAIN at start-up: without a settings record it opens the user info form for
// an insert beside the about window; with one, only the about window. The
// menu's "View User Info" and "About" start those procedures again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "app/procedures.h"
#include "maintenance/user_info.h"
#include "runtime/headless/driver.h"
#include "support/settings_form_elsewhere.h"

namespace {

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zentil-startup-XXXXXX";
    folder = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::ofstream("zentil.txt") << "Zentil 0.1\n";
    InitializeGlobals();
    ControlDitto = {};
    UserInfoWindowPosition = {};
    ControlUseCount = 0;
    while (CONTROL.isOpen()) CONTROL.close();   // left open by an earlier test's program
  }
  void TearDown() override {
    ui.reset();
    while (CONTROL.isOpen()) CONTROL.close();
    ControlUseCount = 0;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  rt::headless::Driver& startMain() {
    ui.emplace();
    ui->start(MAIN);
    ui->runUntilIdle();
    return *ui;
  }
  static void createControl(bool withRecord) {
    ASSERT_TRUE(CONTROL.create().ok());
    if (!withRecord) return;
    ASSERT_TRUE(CONTROL.open().ok());
    CONTROL.buffer().USERNAME = "Ann";
    ASSERT_TRUE(CONTROL.add().ok());
    CONTROL.close();
  }
  static std::int64_t controlRecords() {
    std::int64_t n = -1;
    rt::Status s = CONTROL.open();
    if (s.ok() || s.code == rt::err::AlreadyOpen) CONTROL.count(n);
    CONTROL.close();
    return n;
  }

  std::filesystem::path folder, previous;
  std::optional<rt::headless::Driver> ui;
};

using Titles = std::vector<std::string>;

TEST_F(Startup, WithoutASettingsRecordTheFormOpensForAnInsertBesideTheAboutWindow) {
  for (bool fileExists : {false, true}) {
    SCOPED_TRACE(fileExists ? "empty CONTROL" : "no CONTROL");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    std::ofstream("zentil.txt") << "Zentil 0.1\n";
    if (fileExists) createControl(false);
    auto& ui = startMain();
    EXPECT_FALSE(ui.hasDialog());
    // The form opens last, over the about window, and has the focus.
    EXPECT_EQ(ui.windowTitles(), (Titles{"Application", "About Zentil", "Update User Info"}));
    // An insert: OK runs the validate-all pass and adds the record.
    ui.use("Update User Info");
    ui.type("?CON:USERNAME", "Ann");
    ui.press("?OK");
    EXPECT_EQ(ui.windowTitles(), (Titles{"Application", "About Zentil"}));
    EXPECT_FALSE(ui.ended());
    EXPECT_EQ(controlRecords(), 1);
    this->ui.reset();
  }
}

TEST_F(Startup, WithASettingsRecordOnlyTheAboutWindowOpens) {
  createControl(true);
  auto& ui = startMain();
  EXPECT_EQ(ui.windowTitles(), (Titles{"Application", "About Zentil"}));
  // The start-up look leaves CONTROL closed.
  EXPECT_FALSE(CONTROL.isOpen());
}

// The settings form open on another station holds CONTROL to write: the
// record is there all the same, and this station is not asked for it.
TEST_F(Startup, ASettingsFormOpenOnAnotherStationOpensOnlyTheAboutWindow) {
  createControl(true);
  OtherStation other(HoldSettingsFileAsItsFormDoes);
  ASSERT_TRUE(other.awaitReady());
  auto& ui = startMain();
  EXPECT_FALSE(ui.hasDialog());
  EXPECT_EQ(ui.windowTitles(), (Titles{"Application", "About Zentil"}));
  EXPECT_EQ(other.finish(), 0);
}

TEST_F(Startup, TheMenuStartsTheUserInfoFormAndTheAboutWindow) {
  createControl(true);
  auto& ui = startMain();
  ui.use("Application");
  ui.press("?VIEWVIEWUSERINFO");
  ui.press("?HELPABOUT");
  ui.runUntilIdle();
  EXPECT_EQ(ui.windowTitles(), (Titles{"Application", "About Zentil", "Update User Info", "About Zentil"}));
  ui.use("Update User Info");
  EXPECT_EQ(ui.shown("?CON:USERNAME"), "Ann");   // a change of the record there
}

}  // namespace
