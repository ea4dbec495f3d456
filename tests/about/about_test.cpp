// ABOUT: the about window, the sliced load of zentil.txt with its progress
// window, the messages for a missing or empty file, stopping a long load, and
// loading only once per window.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/data.h"
#include "app/procedures.h"
#include "runtime/headless/driver.h"
#include "runtime/shipped_files.h"
#include "runtime/time_slice.h"

namespace {

// Keeps every percentage text the progress window showed, in order.
class RecordingDriver : public rt::headless::Driver {
 public:
  // A text equal to the one before it is dropped, so the list grows only when the shown percentage
  // changes: two slices that both show 0% leave one entry.
  void controlChanged(rt::Window& w, int number) override {
    if (w.structure() != "ABOUT$PROGRESSWINDOW" || number != w.number("?PROGRESS:PCTTEXT")) return;
    const std::string& text = w.control(number)->text;
    if (percentTexts.empty() || percentTexts.back() != text) percentTexts.push_back(text);
  }
  std::vector<std::string> percentTexts;
};

// Each test runs inside a new temporary data folder, because zentil.txt is written by its bare
// name into the current directory.
class About : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zentil-about-XXXXXX";
    folder = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // The data folder is data/, the shipped files are in share/ beside it.
    std::filesystem::create_directories("data");
    std::filesystem::current_path("data");
    // share/ is only named here, not created, so a test that writes no text at all finds no
    // shipped one either.
    rt::setShippedFolders({(folder / "share").string()});
    InitializeGlobals();
    // Each timer event reads only its minimum, so the events can be counted;
    // the test of the slices sets a length of its own.
    rt::setTimeSliceMicroseconds(0);
  }
  // The shipped folders and the slice length outlive the fixture, so both are put back for the
  // tests that follow. The directory is left before remove_all deletes it.
  void TearDown() override {
    rt::setShippedFolders({});
    rt::setTimeSliceMicroseconds(defaultSlice);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  // The temporary stream closes at the end of the statement, so the text is written out before the
  // caller goes on. An earlier zentil.txt is replaced.
  static void writeText(const std::string& text) { std::ofstream("zentil.txt", std::ios::binary) << text; }
  // `lines` lines of 99 characters and a line end: 100 bytes each.
  static void writeLines(int lines) {
    std::ofstream out("zentil.txt", std::ios::binary);
    // 93 letters, a space, five digits and the line end make the 100 bytes. The remainder keeps
    // the number between 10000 and 19999, so its width stays the same however many lines are asked
    // for.
    for (int i = 0; i < lines; ++i) out << std::string(93, 'x') << ' ' << (10000 + i % 10000) << '\n';
  }

  rt::Window* aboutWindow() { return ui.find("ABOUT$WINDOW"); }
  rt::Window* progressWindow() { return ui.find("ABOUT$PROGRESSWINDOW"); }
  rt::Control& list() { return *aboutWindow()->control("?ASCIIBOX"); }
  int rows() { return list().from->rowCount(); }
  std::string row(int n) { return list().from->cell(n, 1).text(); }

  std::filesystem::path folder, previous;
  // Read while the fixture is constructed, which comes before SetUp sets the slice to 0.
  const std::int64_t defaultSlice = rt::timeSliceMicroseconds();
  RecordingDriver ui;
};

TEST_F(About, TheWindowListsTheTextInAFixedPitchFontWithACloseButton) {
  writeText("Zentil 0.1\n");
  ui.start(ABOUT);
  ui.runUntilIdle();
  rt::Window* w = aboutWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title(), "About Zentil");
  EXPECT_EQ(w->geometry().w, 340);
  EXPECT_EQ(w->geometry().h, 196);
  EXPECT_TRUE(w->definition().centered);
  EXPECT_EQ(list().number, 1);
  EXPECT_EQ(list().at, (rt::Rect{8, 4, 324, 168}));
  EXPECT_EQ(list().def->font, (rt::Font{"FixedSys", 9}));
  EXPECT_TRUE(list().vscroll);
  EXPECT_EQ(w->focus(), 1);
  rt::Control* close = w->control("?CLOSE");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->number, 2);
  EXPECT_EQ(close->text, "Close");
  EXPECT_EQ(close->at, (rt::Rect{128, 177, 84, 14}));

  // Cleared first, so that the value checked below must come from the press.
  SharedResponse = 0;
  ui.press("?CLOSE");
  EXPECT_TRUE(ui.ended());
  EXPECT_EQ(SharedResponse, response::Cancelled);
}

TEST_F(About, OneShortLineIsReadInOneTimerEvent) {
  writeText("Hello\n");
  ui.start(ABOUT);
  rt::Window* progress = progressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->title(), "Reading File");
  EXPECT_EQ(progress->timer(), 1);
  EXPECT_EQ(progress->geometry().w, 142);
  EXPECT_EQ(progress->geometry().h, 59);
  EXPECT_EQ(progress->control("?PROGRESS:USERSTRING")->text, "about zentil");
  EXPECT_EQ(progress->control("?PROGRESS:PCTTEXT")->text, "0% Completed");
  EXPECT_EQ(progress->control("?PROGRESS:THERMOMETER")->use.number(), 0);
  // Opening the window reads no line yet: the rows come with the first timer event.
  EXPECT_EQ(rows(), 0);

  ui.tick();
  EXPECT_EQ(progressWindow(), nullptr);
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(row(1), "Hello");
  EXPECT_TRUE(list().enabled);
  EXPECT_TRUE(ui.messagesShown().empty());
}

TEST_F(About, AMissingFileIsReportedAndLeavesTheListEmptyAndDisabled) {
  ui.start(ABOUT);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(ui.message().caption, "File Load Error");
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
  // error text after it open.
  EXPECT_EQ(ui.message().text.rfind("zentil.txt File Load Error.  Error: ", 0), 0u) << ui.message().text;
  ui.answer(rt::button::Ok);
  ui.runUntilIdle();
  EXPECT_EQ(ui.messagesShown().size(), 1u);
  ASSERT_NE(aboutWindow(), nullptr);
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(list().enabled);
}

TEST_F(About, TheDataFoldersOwnTextComesBeforeTheShippedOne) {
  std::filesystem::create_directories(folder / "share/zentil");
  std::ofstream(folder / "share/zentil/zentil.txt") << "shipped\n";
  struct Case { bool own; const char* shown; };
  // The order matters: the shipped text is read while no own file exists, then the own file is
  // added, so the second pass has both to choose from.
  for (const Case c : {Case{false, "shipped"}, Case{true, "the office's own"}}) {
    SCOPED_TRACE(c.shown);
    if (c.own) writeText("the office's own\n");
    ui.start(ABOUT);
    ui.runUntilIdle();
    EXPECT_TRUE(ui.messagesShown().empty());
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(row(1), c.shown);
    ui.use("About Zentil");
    ui.press("?CLOSE");
    ui.runUntilIdle();
  }
}

// Uses no fixture, so no temporary share/ folder is set and the lookup has to reach the source
// tree. A name that is not found gives an empty string.
TEST(AboutText, ABuildTreeFindsTheSourceCopy) {
  EXPECT_EQ(rt::shippedFile("zentil/zentil.txt"), ZENTIL_SOURCE_DIR "/share/zentil/zentil.txt");
  EXPECT_EQ(rt::shippedFile("zentil/no-such-file"), "");
}

TEST_F(About, AnEmptyFileSaysItHoldsNoTextAndShowsNoProgress) {
  // The file exists with 0 bytes, which must be told apart from a missing one: the caption is the
  // same, but the text is its own.
  writeText("");
  ui.start(ABOUT);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(ui.message().caption, "File Load Error");
  EXPECT_EQ(ui.message().text, "zentil.txt File Load Error.  The file you've requested contains no text.");
  ui.answer(rt::button::Ok);
  ui.runUntilIdle();
  EXPECT_EQ(ui.messagesShown().size(), 1u);
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(list().enabled);
}

TEST_F(About, RegainingTheFocusDoesNotReadTheFileAgain) {
  writeText("first\n");
  ui.start(ABOUT);
  ui.runUntilIdle();
  ASSERT_EQ(rows(), 1);
  writeText("first\nsecond\n");
  // The file now has two lines, so a second read would show up as two rows.
  aboutWindow()->userFocus(0);
  ui.settle();
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(rows(), 1);
}

TEST_F(About, EveryWindowReadsTheFileAnew) {
  writeText("one\n");
  ui.start(ABOUT);
  ui.runUntilIdle();
  writeText("one\ntwo\n");
  // The first window is still open with the one row it read before the file grew.
  rt::start(ABOUT, 25000);
  ui.runUntilIdle();
  EXPECT_EQ(ui.windowTitles(), (std::vector<std::string>{"About Zentil", "About Zentil"}));
  EXPECT_EQ(ui.window()->control("?ASCIIBOX")->from->rowCount(), 2);
}

TEST_F(About, ALargeFileLoadsInSlicesAndCancelAnsweredOkKeepsTheLinesRead) {
  writeLines(30000);   // 3,000,000 bytes
  ui.start(ABOUT);
  rt::Window* progress = progressWindow();
  ASSERT_NE(progress, nullptr);
  // With a slice length of 0 each event reads 20000 bytes. 20000 of 3,000,000 is 0.67 percent and
  // still shows 0; 40000 is 1.33 percent and shows 1, so fractions are dropped, not rounded.
  ui.tick();
  EXPECT_EQ(rows(), 200);   // 20000 bytes
  EXPECT_EQ(progress->control("?PROGRESS:PCTTEXT")->text, "0% Completed");
  ui.tick();
  EXPECT_EQ(rows(), 400);
  EXPECT_EQ(progress->control("?PROGRESS:PCTTEXT")->text, "  1% Completed");
  EXPECT_EQ(progress->control("?PROGRESS:THERMOMETER")->use.number(), 1);

  ui.press("?PROGRESS:CANCEL");
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "Cancel Request");
  EXPECT_EQ(ui.message().text, "Are you certain you want to stop loading zentil.txt?");
  EXPECT_EQ(ui.message().buttons, rt::button::Ok | rt::button::Cancel);
  EXPECT_EQ(ui.message().defaultButton, rt::button::Cancel);
  ui.answer(rt::button::Cancel);   // go on loading
  // Exactly one more slice: no line was lost or read while the question was open.
  ui.tick();
  EXPECT_EQ(rows(), 600);

  ui.press("?PROGRESS:CANCEL");
  ui.answer(rt::button::Ok);
  EXPECT_EQ(progressWindow(), nullptr);
  ASSERT_EQ(rows(), 600);
  // Row 600 was written with i = 599, hence 10000 + 599.
  EXPECT_EQ(row(600), std::string(93, 'x') + " 10599");
  EXPECT_TRUE(list().enabled);
}

TEST_F(About, ATimerEventGoesOnReadingWhileItsTimeSliceLasts) {
  writeLines(30000);   // 3,000,000 bytes
  // 60 seconds, far more than 3,000,000 bytes should need, so a single event reaches the end of
  // the file.
  rt::setTimeSliceMicroseconds(60'000'000);
  ui.start(ABOUT);
  ASSERT_NE(progressWindow(), nullptr);
  ui.tick();
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(rows(), 30000);
  // The file holds 150 times the 20000 bytes of a minimum slice, yet only two texts appear: the
  // steps read within one event are not shown.
  EXPECT_EQ(ui.percentTexts, (std::vector<std::string>{"0% Completed", "100% Completed"}));
}

TEST_F(About, AFileReadToItsEndSeesAllOfItsLines) {
  writeLines(1000);   // 100,000 bytes: five slices
  ui.start(ABOUT);
  ui.runUntilIdle();
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(rows(), 1000);
  // Each slice is 20000 of 100,000 bytes, a step of 20 percent. The numbers are padded to three
  // places, except in the opening text.
  EXPECT_EQ(ui.percentTexts, (std::vector<std::string>{"0% Completed", " 20% Completed", " 40% Completed",
                                                         " 60% Completed", " 80% Completed", "100% Completed"}));
}

TEST_F(About, ByteCountsBelowTheFileSizeEndBelowOneHundredPercentAndStillClose) {
  writeLines(1000);
  ui.start(ABOUT);
  ASSERT_NE(progressWindow(), nullptr);
  // The file shrinks after its size was taken: the lines then add up to less.
  std::filesystem::resize_file("zentil.txt", 30000);
  // 30000 of the 100,000 bytes counted at the start give 30 percent, and the cut falls on a line
  // end, so 300 whole lines remain. The end of the file must close the progress window, not the
  // figure of 100 percent.
  ui.runUntilIdle();
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(rows(), 300);
  EXPECT_EQ(ui.percentTexts.back(), " 30% Completed");
}

}  // namespace
