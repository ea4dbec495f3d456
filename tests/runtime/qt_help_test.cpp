// Help under the Qt presenter: a Help button (the standard help action) and F1
// open the manual at the window's section (its help context, else its
// procedure), F1 in the frame serves its active child window, and a missing
// manual says so in the help window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/qt/application.h"
#include "runtime/qt/help_window.h"
#include "runtime/shipped_files.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "support/qt_wait.h"

namespace {

using testsupport::subWindowTitled;
using testsupport::waitFor;

// Hands each window definition to procedure(), which rt::start runs without arguments. open()
// appends and procedure() takes from the front, so windows started one after another get their
// definitions in that order.
std::deque<rt::WindowDef> toOpen;

// The structure name matters when helpContext is empty: the part before the dollar sign is then
// the manual section, so "PLAIN$WINDOW" leads to "PLAIN". The Help button needs no code in
// procedure(), because its standard action does the work.
rt::WindowDef child(const char* structure, const char* title, const char* helpContext, rt::Rect at) {
  rt::WindowDef w;
  w.structure = structure;
  w.title = title;
  w.helpContext = helpContext;
  w.at = at;
  rt::ControlDef help;
  help.kind = rt::Kind::Button;
  help.equate = "?HELP";
  help.text = "Help";
  help.at = {8, 8, 45, 14};
  help.action = rt::StdAction::Help;
  w.controls = {help};
  return w;
}

// Needs a definition waiting in toOpen: front() on an empty deque is undefined, so open() pushes
// before it starts this.
void procedure() {
  rt::Window w(toOpen.front());
  toOpen.pop_front();
  w.open();
  while (w.accept()) {
  }
}

// A manual with sections far apart: one at the top, two further down.
void writeManual(const std::filesystem::path& share) {
  // An ofstream does not create missing folders, so the folder has to exist before the file is
  // opened.
  std::filesystem::create_directories(share / "zentil");
  std::ofstream out(share / "zentil/manual.html");
  out << "<html><body><a name=\"HELPTEST\"></a><h1>Contents</h1>";
  // Eighty paragraphs precede each anchor, so "Customers" comes after 80 lines and "PLAIN" after
  // 160. This gives the two sections different scroll positions, both greater than zero.
  for (const char* section : {"Customers", "PLAIN"}) {
    for (int i = 0; i < 80; ++i) out << "<p>Line " << i << "</p>";
    out << "<a name=\"" << section << "\"></a><h2>" << section << "</h2>";
  }
  // Text after the last anchor leaves room to scroll "PLAIN" up to the top of the view instead of
  // stopping at the end of the document.
  for (int i = 0; i < 80; ++i) out << "<p>More " << i << "</p>";
  out << "</body></html>";
}

// Null until a help window exists, which lets the waits below poll it from the start.
QTextBrowser* browser() { return rt::qt::helpWindow() ? rt::qt::helpWindow()->findChild<QTextBrowser*>() : nullptr; }

// Compares the fragment of the page address, not the scroll position; the tests check the scroll
// bar separately.
bool shownAt(const char* section) {
  QTextBrowser* b = browser();
  return b && rt::qt::helpWindow()->isVisible() && b->source().fragment() == section;
}

class QtHelp : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/zentil-help-XXXXXX";
    share = mkdtemp(pattern);
    writeManual(share);
    rt::setShippedFolders({share.string()});
    rt::qt::install();
    rt::beginProgram(testsupport::frameOnlyProgram);
    ASSERT_TRUE(waitFor([] { return testsupport::shownFrame() != nullptr; }));
    area = testsupport::shownFrame()->findChild<QMdiArea*>();
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    // Widgets released with deleteLater are destroyed here, so the next test cannot find them
    // among the live ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rt::setShippedFolders({});
    std::filesystem::remove_all(share);
  }
  // The result can be null, so callers check it before they use it.
  QMdiSubWindow* open(const rt::WindowDef& def) {
    toOpen.push_back(def);
    rt::start(procedure, 25000);
    return testsupport::shownSubWindow(def.title);
  }
  void pressF1(QWidget* in) {
    in->activateWindow();
    QTest::keyClick(in, Qt::Key_F1);
  }
  std::filesystem::path share;
  QMdiArea* area = nullptr;
};

TEST_F(QtHelp, TheHelpButtonOpensTheManualAtTheWindowsSection) {
  QMdiSubWindow* browse = open(child("VIEW$QUICKWINDOW", "Browse", "Customers", {10, 10, 150, 60}));
  ASSERT_NE(browse, nullptr);
  auto* help = browse->findChild<QPushButton*>();
  ASSERT_NE(help, nullptr);
  QTest::mouseClick(help, Qt::LeftButton);
  ASSERT_TRUE(waitFor([] { return shownAt("Customers"); }));
  EXPECT_EQ(rt::qt::helpWindow()->windowTitle(), "Zentil Help");
  EXPECT_GT(browser()->verticalScrollBar()->value(), 0);   // scrolled down to the section
  // Kept to show that Back returns to the same place, not merely to the same page.
  const int customers = browser()->verticalScrollBar()->value();

  // Back at the top with Contents; the section is one Back away.
  for (QPushButton* b : rt::qt::helpWindow()->findChildren<QPushButton*>())
    if (b->text() == "&Contents") QTest::mouseClick(b, Qt::LeftButton);
  ASSERT_TRUE(waitFor([] { return browser()->verticalScrollBar()->value() == 0; }));
  browser()->backward();
  EXPECT_TRUE(waitFor([&] { return browser()->verticalScrollBar()->value() == customers; }));
}

TEST_F(QtHelp, F1ShowsTheActiveWindowsSection) {
  QMdiSubWindow* first = open(child("VIEW$QUICKWINDOW", "Browse", "Customers", {10, 10, 150, 60}));
  QMdiSubWindow* plain = open(child("PLAIN$WINDOW", "Plain", "", {40, 40, 150, 60}));
  ASSERT_TRUE(first && plain);

  // Without a help context, the section is the window's procedure.
  area->setActiveSubWindow(plain);
  pressF1(plain->findChild<QPushButton*>());
  ASSERT_TRUE(waitFor([] { return shownAt("PLAIN"); }));
  const int plainAt = browser()->verticalScrollBar()->value();

  area->setActiveSubWindow(first);
  pressF1(first->findChild<QPushButton*>());
  ASSERT_TRUE(waitFor([] { return shownAt("Customers"); }));
  // "Customers" has 80 lines above it and "PLAIN" has 160, so its scroll value must be the smaller
  // one.
  EXPECT_LT(browser()->verticalScrollBar()->value(), plainAt);   // the sections lie apart
}

TEST_F(QtHelp, AMissingManualIsSaidInTheHelpWindow) {
  // SetUp has already written the manual, so it has to be taken away before help is first asked
  // for.
  std::filesystem::remove(share / "zentil/manual.html");
  QMdiSubWindow* browse = open(child("VIEW$QUICKWINDOW", "Browse", "Customers", {10, 10, 150, 60}));
  ASSERT_NE(browse, nullptr);
  QTest::mouseClick(browse->findChild<QPushButton*>(), Qt::LeftButton);
  // Waits just for the window to be visible, since there is no section to arrive at.
  ASSERT_TRUE(waitFor([] { return browser() && rt::qt::helpWindow()->isVisible(); }));
  EXPECT_TRUE(browser()->toPlainText().contains("The manual is not installed")) << browser()->toPlainText().toStdString();
}

}  // namespace
