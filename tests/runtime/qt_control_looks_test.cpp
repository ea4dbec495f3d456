// How the Qt presenter shows controls: a control's own font, numbers in
// entries, the room an entry without a size gets, dialog units that keep the
// font's fraction, and a stored report page measured at its size on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "runtime/qt/application.h"
#include "runtime/qt/dialog_units.h"
#include "runtime/report.h"
#include "runtime/threads.h"
#include "runtime/window.h"
#include "support/qt_wait.h"

namespace {

using testsupport::modelWindow;
using testsupport::subWindowTitled;
using testsupport::waitFor;

// The controls are bound to these variables, and the tests read them to see what an entry stored.
// SetUp gives them their values before the program starts.
rt::Long number = 3;
rt::Str<2> state;
rt::Str<80> path;   // longer than its entry shows
std::string pagePath;   // the image control shows this stored page

rt::WindowDef frameDefinition() {
  rt::WindowDef w;
  w.structure = "LOOKS$FRAME";
  w.title = "Application";
  w.at = {-1, -1, 400, 250};
  w.frame = true;
  w.mdi = false;
  return w;
}

rt::WindowDef looksDefinition() {
  rt::WindowDef w;
  w.structure = "LOOKS$WINDOW";
  w.title = "Looks";
  w.at = {4, 4, 300, 200};
  // The two headings share their text and differ in font. ?STATE is given a place but no size, and
  // ?PATH is far narrower than its 80 characters; the tests below depend on these differences.
  w.controls = {
      {.kind = rt::Kind::String, .equate = "?HEADING", .text = "Customer List", .at = {8, 4},
       .font = {"MS Sans Serif", 14, true}},
      {.kind = rt::Kind::String, .equate = "?PLAIN", .text = "Customer List", .at = {8, 30}},
      {.kind = rt::Kind::Prompt, .equate = "?NUMBER:PROMPT", .text = "&Number:", .at = {8, 50}},
      {.kind = rt::Kind::Entry, .equate = "?NUMBER", .at = {64, 50, 44, 10}, .picture = "n10", .use = number},
      {.kind = rt::Kind::Prompt, .equate = "?STATE:PROMPT", .text = "&State:", .at = {8, 64}},
      {.kind = rt::Kind::Entry, .equate = "?STATE", .at = {64, 64}, .picture = "s2", .use = state},
      {.kind = rt::Kind::Image, .equate = "?PAGE", .text = pagePath, .at = {120, 50, 100, 100}},
      {.kind = rt::Kind::Prompt, .equate = "?PATH:PROMPT", .text = "&Path:", .at = {8, 160}},
      {.kind = rt::Kind::Entry, .equate = "?PATH", .at = {64, 160, 60, 10}, .picture = "s80", .use = path},
  };
  return w;
}

void looks() {
  rt::Window window(looksDefinition());
  window.open();
  window.display();
  while (window.accept()) {
    if (window.accepted() == window.number("?NUMBER")) window.update(window.number("?NUMBER"));
  }
}

void program() {
  rt::Window frame(frameDefinition());
  frame.open();
  // The window runs in a thread of its own, so that the frame's loop below and the window's loop
  // are both active.
  rt::start(looks, 25000);
  while (frame.accept()) {
  }
}



QMdiSubWindow* looksWindow() { return subWindowTitled("Looks"); }

// `nth` counts from 0 over the labels with this text: seen goes up only when the text matches,
// because && skips the rest otherwise. The result is null when there are fewer. The window must
// already exist.
QLabel* label(const QString& text, int nth) {
  int seen = 0;
  for (QLabel* l : looksWindow()->findChildren<QLabel*>())
    if (l->text() == text && seen++ == nth) return l;
  return nullptr;
}

// An entry's accessible name is its prompt without the access mark, so "&Number:" is found as
// "Number:".
QLineEdit* entryNamed(const QString& name) {
  for (QLineEdit* e : looksWindow()->findChildren<QLineEdit*>())
    if (e->accessibleName() == name) return e;
  return nullptr;
}

// A one-page report kept for preview: its page file lives as long as it does.
class OnePage {
 public:
  OnePage() {
    rt::ReportDef def;
    def.structure = "LOOKS$PAGE";
    def.detailArea = {1000, 1000, 6000, 9000};
    def.details = {rt::ReportBandDef{"?DETAIL", {0, 0, 6000, 1000},
                                     {rt::reportText({0, 0, 2000, 200}, "Page one")}}};
    report_ = std::make_unique<rt::Report>(def);
    EXPECT_TRUE(report_->open().ok());
    report_->setPreview(true);
    EXPECT_TRUE(report_->print(-1).ok());
    EXPECT_TRUE(report_->endPage().ok());
    if (!report_->pages().empty()) path = report_->pages().front();
  }
  std::string path;

 private:
  std::unique_ptr<rt::Report> report_;
};

class QtControlLooks : public testing::Test {
 protected:
  void SetUp() override {
    // The page has to exist before the program starts, because looksDefinition() puts its path
    // into the image control.
    page_ = std::make_unique<OnePage>();
    pagePath = page_->path;
    number = 3;
    state.clear();
    path = "/home/office/covers/a-long-folder-name/another-folder/cover-page.cvp";
    rt::qt::install();
    rt::beginProgram(program);
    // The order of the conditions matters: entryNamed() uses looksWindow() without a null check,
    // so the window has to be tested first.
    ASSERT_TRUE(waitFor([] { return looksWindow() && entryNamed("Number:") && modelWindow("Looks"); }));
  }
  void TearDown() override {
    rt::resetThreads();
    rt::qt::uninstall();
    // Widgets marked for later deletion are deleted here, so that the next test does not find the
    // old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Goes last, because the window shows this page until it is closed.
    page_.reset();
  }
  std::unique_ptr<OnePage> page_;
};

TEST_F(QtControlLooks, AControlWithAFontOfItsOwnShowsInItAndIsSizedForIt) {
  QLabel* heading = label("Customer List", 0);
  QLabel* plain = label("Customer List", 1);
  ASSERT_TRUE(heading && plain);
  // The order in which the labels are found is not relied on; the bold one is the heading.
  if (!heading->font().bold()) std::swap(heading, plain);
  // The window's "MS Sans Serif" 8 is the desktop's interface font at its
  // size; 14 points keep their ratio to it.
  const double desktop = QGuiApplication::font().pointSizeF();
  EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), desktop);
  // With a desktop font of 10 points, the heading would get 10 * 14 / 8 = 17.5.
  EXPECT_DOUBLE_EQ(heading->font().pointSizeF(), desktop * 14 / 8);
  EXPECT_EQ(plain->font().family(), QGuiApplication::font().family());
  EXPECT_TRUE(heading->font().bold());
  EXPECT_FALSE(plain->font().bold());
  EXPECT_GE(heading->width(), QFontMetrics(heading->font()).horizontalAdvance("Customer List"));
  EXPECT_GT(heading->height(), plain->height());
}

TEST_F(QtControlLooks, ANumberEntryStandsAtTheRightWithoutItsPaddingAndTakesWhatIsTyped) {
  QLineEdit* edit = entryNamed("Number:");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "3");
  EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
  QLineEdit* code = entryNamed("State:");
  ASSERT_NE(code, nullptr);
  EXPECT_TRUE(code->alignment() & Qt::AlignLeft);

  // Selects the "3" so that typing replaces it instead of adding to it.
  edit->selectAll();
  QTest::keyClicks(edit, "42");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return number == 42; })) << number;
  EXPECT_EQ(edit->text(), "42");
}

TEST_F(QtControlLooks, ALongValueShowsFromItsFirstCharacter) {
  QLineEdit* edit = entryNamed("Path:");
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->text().left(6), "/home/");
  // The value must really be too long for the box, or the check below would say nothing about
  // where it starts. A line edit scrolls to its cursor, so a cursor at 0 shows the beginning.
  ASSERT_GT(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->width());
  EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(QtControlLooks, AShortEntryWithoutASizeHoldsItsCharacters) {
  QLineEdit* code = entryNamed("State:");
  ASSERT_NE(code, nullptr);
  // Two wide letters stand for the two characters of the picture s2.
  const int text = QFontMetrics(code->font()).horizontalAdvance("WM");
  EXPECT_GE(code->width(), text + 8);   // the box's frame and margins besides
}

// An entry that still holds typed text ends its editing as its window goes;
// nothing of that reaches a model window that is gone.
TEST_F(QtControlLooks, AWindowClosesWhileAnEntryHoldsTheFocusAndUnacceptedText) {
  QLineEdit* edit = entryNamed("Number:");
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  ASSERT_TRUE(waitFor([edit] { return edit->hasFocus(); }));
  // There is no Return after the 7, so the text is still unaccepted when the window closes, and
  // number has to stay 3.
  QTest::keyClicks(edit, "7");
  modelWindow("Looks")->post(rt::event::CloseWindow);
  ASSERT_TRUE(waitFor([] { return !modelWindow("Looks") && !looksWindow(); }));
  EXPECT_EQ(number, 3);
}

TEST_F(QtControlLooks, DialogUnitsKeepTheFractionOfTheAverageWidthAndNeighboursMeet) {
  const QFont font = rt::qt::mappedFont({"MS Sans Serif", 8});
  const rt::qt::DialogUnits units(font);
  const int letters =
      QFontMetrics(font).horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Four units make one average width. If the letters measured 350 pixels, the average would be
  // 6.73; rounding it to 7 first would give 364 here instead of 350.
  EXPECT_EQ(units.x(4 * 52), letters);   // 52 average widths are the 52 letters
  EXPECT_NEAR(units.unitsX(letters), 4 * 52, 1);
  for (int x = 0; x < 40; ++x) {
    const QRect left = units.rect({x, 0, 7, 10});
    const QRect right = units.rect({x + 7, 0, 5, 10});
    // QRect::right() is the last pixel inside, hence the + 1. Both edges must come from the same
    // position, x + 7. At 1.68 pixels a unit and x = 1, adding a rounded width of 12 to a left
    // edge of 2 gives 14, while position 8 rounds to 13, and the two would overlap.
    EXPECT_EQ(left.right() + 1, right.left()) << x;
  }
}

TEST_F(QtControlLooks, AStoredPageMeasuresItsSizeOnScreenAtNinetySixDotsAnInch) {
  rt::Window* w = modelWindow("Looks");
  const int n = w->number("?PAGE");
  ASSERT_GT(n, 0);
  const rt::Rect natural = w->imageSize(n);
  const rt::qt::DialogUnits units(rt::qt::mappedFont(w->definition().font));
  // 8.5 * 96 = 816 and 11 * 96 = 1056. The few pixels allowed cover the rounding to whole dialog
  // units and back.
  EXPECT_NEAR(units.x(natural.w), 816, 3);    // 8.5 inches
  EXPECT_NEAR(units.y(natural.h), 1056, 3);   // 11 inches
}

}  // namespace
