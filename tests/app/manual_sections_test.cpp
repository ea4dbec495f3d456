// The shipped manual has a section for every window the program opens from
// its menu: the browses and forms at their help contexts, the other windows
// at their procedures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/procedures.h"
#include "data/data.h"
#include "data/files.h"
#include "runtime/headless/driver.h"
#include "runtime/help_section.h"
#include "runtime/shipped_files.h"

namespace {

TEST(ManualSections, EveryWindowOpenedFromTheMenuHasItsSection) {
  const std::string manual = rt::shippedFile(rt::ManualFile);
  ASSERT_FALSE(manual.empty());
  std::stringstream text;
  text << std::ifstream(manual).rdbuf();

  char pattern[] = "/tmp/zentil-manual-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  InitializeGlobals();
  std::set<std::string> sections;
  {
    rt::headless::Driver ui;
    auto seeWindows = [&] {
      for (rt::Window* w : rt::openWindows()) sections.insert(rt::helpSection(w->definition()));
    };
    ui.start(MAIN);   // the frame, the about window and the settings form
    ui.runUntilIdle();
    seeWindows();
    struct Browse { const char* item; const char* structure; };
    for (const Browse b : {Browse{"?VIEWVIEWCUSTOMERS", "VIEWCUSTOMERS$QUICKWINDOW"},
                           Browse{"?VIEWVIEWPRODUCTS", "VIEWPRODUCTS$QUICKWINDOW"}}) {
      ui.use("Application");
      ui.press(b.item);
      ui.runUntilIdle();
      ui.use(b.structure);
      ui.press("?INSERT:3");   // the browse's update form
      ui.runUntilIdle();
      seeWindows();
    }
  }
  while (CONTROL.isOpen()) CONTROL.close();
  ControlUseCount = 0;
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);

  for (const char* expected : {"MAIN", "ABOUT", "VIEWUSERINFO", "ViewCustomers", "UpdateCustomers",
                               "ViewProducts", "UpdateProducts"})
    EXPECT_TRUE(sections.count(expected)) << expected << " was not opened";
  for (const std::string& section : sections)
    EXPECT_NE(text.str().find("<a name=\"" + section + "\">"), std::string::npos) << section;
}

}  // namespace
