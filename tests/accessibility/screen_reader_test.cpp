// The real program on a desktop of its own, heard on the accessibility bus as
// a screen reader hears it: each window that opens is activated with its
// title and the control with the focus follows it; the delete question is an
// alert whose text can be read, with the focus on Cancel; no unnamed pane or
// frame stands between a window and its controls; the products report's
// progress bar tells its value as it changes, a few times a second at most;
// and Orca, run beside the program, says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "accessibility/bus_listener.h"
#include "accessibility/desktop_session.h"
#include "data/files.h"

namespace {

using a11y::Heard;

constexpr int WaitMs = 15000;
const std::string App = "zentil";

// Empty when the office is ready, else what went wrong.
std::string fillOffice(int customers, int products) {
  QProcess datagen;
  datagen.start(ZENTIL_BINARY_DIR "/tools/datagen/zentil-datagen",
                {QDir::currentPath(), "--customers", QString::number(customers), "--products",
                 QString::number(products)});
  if (!datagen.waitForFinished(60000) || datagen.exitCode() != 0)
    return "zentil-datagen: " + datagen.readAllStandardError().toStdString();
  // A settings record, so the program opens only the frame and the about window.
  if (rt::Status s = CONTROL.create(); !s.ok()) return "CONTROL create: " + s.text;
  if (rt::Status s = CONTROL.open(); !s.ok()) return "CONTROL open: " + s.text;
  CONTROL.buffer() = ControlRecord{};
  CONTROL.buffer().USERNAME = "Dana Whitfield";
  CONTROL.buffer().COMPANYNAME = "Harbor Lane Office Supply";
  const rt::Status added = CONTROL.add();
  CONTROL.close();
  if (!added.ok()) return "CONTROL add: " + added.text;
  if (!QFile::copy(ZENTIL_SOURCE_DIR "/share/zentil/zentil.txt", "zentil.txt")) return "cannot copy zentil.txt";
  return {};
}

bool isFocus(const Heard& h) { return h.type == "focus:"; }

bool inWindow(const Heard& h, const std::string& title) {
  return std::find(h.ancestors.begin(), h.ancestors.end(), "frame|" + title) != h.ancestors.end();
}

// The index of the first event at or after `from` that matches, or -1.
template <class Match>
int find(const std::vector<Heard>& heard, Match match, int from = 0) {
  for (int i = from; i < static_cast<int>(heard.size()); ++i)
    if (match(heard[i])) return i;
  return -1;
}

std::string describe(const std::vector<Heard>& heard) {
  std::string out;
  for (const Heard& h : heard) {
    if (h.type == "object:state-changed:focused" && h.detail1 == 0) continue;
    out += "  " + std::to_string(h.atMs) + " " + h.type + " " + std::to_string(h.detail1) + " [" + h.role + " | " + h.name + "]";
    if (!h.data.empty()) out += " '" + h.data + "'";
    out += " in";
    for (const std::string& a : h.ancestors) out += " <" + a + ">";
    out += "\n";
  }
  return out;
}

class ScreenReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!a11y::DesktopSession::installed(why)) GTEST_SKIP() << "no desktop for the screen-reader test: " << why;
    // Installed but not started (on a loaded machine, say) is a fault to see, not a skip.
    ASSERT_TRUE(desktop_.start(why)) << why;
    ASSERT_TRUE(listener_.start(why)) << why;
  }

  void startProgram(int customers, int products) {
    const std::string failed = fillOffice(customers, products);
    ASSERT_EQ(failed, "");
    std::string why;
    ASSERT_TRUE(desktop_.startProgram(ZENTIL_BINARY_DIR "/zentil", why)) << why;
    // The about window opens at every start; once it is heard the program is up.
    ASSERT_TRUE(waitForActivation("About Zentil")) << desktop_.programErrors() << describe(listener_.heard());
  }

  bool waitForActivation(const std::string& title, const std::string& role = "frame") {
    return listener_.waitFor([&] { return activation(title, role) >= 0; }, WaitMs);
  }
  int activation(const std::string& title, const std::string& role = "frame") const {
    return find(listener_.heard(), [&](const Heard& h) {
      // A quiet listener knows only the title.
      if (listener_.quiet()) return h.type == "window:activate" && h.data == title;
      return h.type == "window:activate" && h.role == role && h.name == title && h.data == title;
    });
  }
  // The focus event after the window's activation, on a control inside it.
  int focusAfter(int activated, const std::string& title) {
    int found = -1;
    listener_.waitFor([&] {
      found = find(listener_.heard(), [&](const Heard& h) { return isFocus(h) && inWindow(h, title); }, activated + 1);
      return found >= 0;
    }, WaitMs);
    return found;
  }

  void press(const std::string& role, const std::string& name) {
    listener_.forget();
    ASSERT_TRUE(listener_.waitFor([&] { return listener_.press(App, role, name); }, WaitMs))
        << "no " << role << " '" << name << "' to press";
  }

  a11y::DesktopSession desktop_;
  a11y::BusListener listener_;
};

TEST_F(ScreenReaderTest, WindowsAnnounceThemselvesAndTheDeleteQuestionIsAnAlert) {
  startProgram(20, 5);
  if (HasFatalFailure()) return;

  // A browse: activated with its title, then its list has the focus.
  press("menu item", "View Customers");
  ASSERT_TRUE(waitForActivation("Browse the Customers File")) << describe(listener_.heard());
  int activated = activation("Browse the Customers File");
  int focus = focusAfter(activated, "Browse the Customers File");
  ASSERT_GE(focus, 0) << describe(listener_.heard());
  EXPECT_EQ(listener_.heard()[focus].role, "table");

  // An update form from the browse: its title, then its first field by its prompt.
  press("push button", "Change");
  ASSERT_TRUE(waitForActivation("Changing a Customers Record")) << describe(listener_.heard());
  activated = activation("Changing a Customers Record");
  focus = focusAfter(activated, "Changing a Customers Record");
  ASSERT_GE(focus, 0) << describe(listener_.heard());
  EXPECT_EQ(listener_.heard()[focus].role, "text");
  EXPECT_EQ(listener_.heard()[focus].name, "Customer ID:");
  for (const Heard& h : listener_.heard()) {
    if (!isFocus(h)) continue;
    for (const std::string& a : h.ancestors)
      EXPECT_TRUE(a != "layered pane|" && a != "frame|" && a != "panel|") << "unnamed container <" << a
                                                                           << "> above " << h.name;
  }

  // Cancel: the browse is the active window again.
  press("push button", "Cancel");
  ASSERT_TRUE(waitForActivation("Browse the Customers File")) << describe(listener_.heard());

  // The delete question: an alert with its caption and text, Cancel focused.
  press("push button", "Delete");
  ASSERT_TRUE(waitForActivation("Confirm Delete", "alert")) << describe(listener_.heard());
  activated = activation("Confirm Delete", "alert");
  EXPECT_NE(listener_.heard()[activated].ownText.find(
                "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record."),
            std::string::npos)
      << listener_.heard()[activated].ownText;
  focus = find(listener_.heard(), [](const Heard& h) { return isFocus(h) && h.role == "push button"; }, activated + 1);
  if (focus < 0) {
    listener_.waitFor([&] {
      focus = find(listener_.heard(), [](const Heard& h) { return isFocus(h) && h.role == "push button"; },
                   activated + 1);
      return focus >= 0;
    }, WaitMs);
  }
  ASSERT_GE(focus, 0) << describe(listener_.heard());
  EXPECT_EQ(listener_.heard()[focus].name, "Cancel");

  // Answered: the frame is active again, with the focus back in the browse.
  press("push button", "Cancel");
  ASSERT_TRUE(waitForActivation("Application")) << describe(listener_.heard());
  EXPECT_GE(focusAfter(activation("Application"), "Browse the Customers File"), 0) << describe(listener_.heard());
}

TEST_F(ScreenReaderTest, ProgressIsHeardAFewTimesASecond) {
  // Enough products that even a fast machine's report runs for several
  // 250 ms turns of the bar (30000 took under half a second here).
  startProgram(5, 100000);
  if (HasFatalFailure()) return;
  press("menu item", "Products to Printer");
  // While the report runs the program is busy: asking it anything would hold
  // the listener up, and the values would seem to come in bursts.
  listener_.setQuiet(true);
  ASSERT_TRUE(listener_.waitFor([&] { return activation("Report Preview") >= 0; }, 60000))
      << describe(listener_.heard());
  const int began = activation("Generating Report");
  const int ended = activation("Report Preview");
  ASSERT_GE(began, 0) << describe(listener_.heard());
  // The values of the one source that sent them during the run: the bar.
  std::map<std::string, std::vector<long long>> valuesBySource;
  for (int i = began; i < ended; ++i) {
    const Heard& h = listener_.heard()[i];
    if (h.type == "object:property-change:accessible-value") valuesBySource[h.path].push_back(h.atMs);
  }
  ASSERT_EQ(valuesBySource.size(), 1u) << describe(listener_.heard());
  const std::size_t values = valuesBySource.begin()->second.size();
  EXPECT_GE(values, 2u) << describe(listener_.heard());
  // At most one value per 250 ms of the run besides the first and the last; a
  // bar told every percent would send about a hundred. (Counted rather than
  // timed one by one: on a loaded machine one value may be heard late.)
  const long long runMs = listener_.heard()[ended].atMs - listener_.heard()[began].atMs;
  EXPECT_LE(values, static_cast<std::size_t>(runMs / 250 + 3)) << values << " values in " << runMs << " ms";
}

// What Orca says, from its debug file: the text of each "SPEECH OUTPUT" line.
std::vector<std::string> orcaSaid(const QString& debugFile) {
  QFile file(debugFile);
  std::vector<std::string> said;
  if (!file.open(QIODevice::ReadOnly)) return said;
  const QByteArray marker = "SPEECH OUTPUT: '";
  for (const QByteArray& line : file.readAll().split('\n')) {
    const qsizetype at = line.indexOf(marker);
    if (at < 0) continue;
    QByteArray rest = line.mid(at + marker.size());
    // 'text'{'established': False}, or 'text' {...} after a key
    if (const qsizetype end = rest.indexOf("{'established"); end >= 0) rest = rest.left(end);
    rest = rest.trimmed();
    if (rest.endsWith('\'')) rest.chop(1);
    said.push_back(rest.toStdString());
  }
  return said;
}

// Orca beside the program: it says the browse, the update form with its first
// field, and the delete question with its text and Cancel. Orca speaks a while
// after it is told, so each window stays until Orca has said it; on a busy
// machine it may still leave out a window it had no time for; so one walk through the windows that
// misses a phrase is walked again (up to three times, Orca started afresh),
// and what is asserted is the last walk. What the program tells the bus is
// asserted on its own, without Orca, above.
TEST_F(ScreenReaderTest, OrcaSpeaksTheWindowsTheFirstFieldAndTheDeleteQuestion) {
  const std::vector<std::vector<std::string>> runs = {
      {"Browse the Customers File frame."},
      {"Changing a Customers Record frame.", "Customer ID: text."},
      {"alert Confirm Delete.",
       "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.",
       "Cancel push button."}};
  // The first phrase of `runs` Orca did not say in its order; empty when it said them all.
  auto missing = [&](const std::vector<std::string>& said) -> std::string {
    for (const std::vector<std::string>& run : runs) {
      auto next = said.begin();
      for (const std::string& phrase : run) {
        next = std::find(next, said.end(), phrase);
        if (next == said.end()) return phrase;
        ++next;
      }
    }
    return {};
  };
  auto settle = [&](int ms) { listener_.waitFor([] { return false; }, ms); };
  // Lets Orca speak while the window is there: until it has said `phrase`
  // `times` times in all (a busy Orca may take long), or at most HearMs; the
  // walk's end says whether it was heard.
  constexpr int HearMs = 20000;
  QString debugFile;
  auto hear = [&](const std::string& phrase, int times = 1) {
    auto checked = std::chrono::steady_clock::now();
    listener_.waitFor([&] {
      if (std::chrono::steady_clock::now() - checked < std::chrono::milliseconds(200)) return false;
      checked = std::chrono::steady_clock::now();
      const std::vector<std::string> now = orcaSaid(debugFile);
      return std::count(now.begin(), now.end(), phrase) >= times;
    }, HearMs);
  };
  std::vector<std::string> said;
  std::string lacking = "(Orca was not run)";
  for (int walk = 1; walk <= 3 && !lacking.empty(); ++walk) {
    debugFile = QDir::current().filePath(QString("orca-debug-%1.txt").arg(walk));
    std::string why;
    if (!desktop_.startScreenReader(debugFile, why)) {
      if (walk == 1) GTEST_SKIP() << why;
      break;
    }
    if (walk == 1) {   // the program starts beside a running Orca, as a user's does
      startProgram(20, 5);
      if (HasFatalFailure()) return;
    }
    settle(3000);   // Orca's first look at the program
    press("menu item", "View Customers");
    ASSERT_TRUE(waitForActivation("Browse the Customers File")) << describe(listener_.heard());
    hear("Browse the Customers File frame.");
    settle(500);   // the rest of what it says of the browse
    press("push button", "Change");
    ASSERT_TRUE(waitForActivation("Changing a Customers Record")) << describe(listener_.heard());
    hear("Customer ID: text.");
    press("push button", "Cancel");
    ASSERT_TRUE(waitForActivation("Browse the Customers File")) << describe(listener_.heard());
    hear("Browse the Customers File frame.", 2);
    settle(500);
    press("push button", "Delete");
    ASSERT_TRUE(waitForActivation("Confirm Delete", "alert")) << describe(listener_.heard());
    hear("Cancel push button.");
    press("push button", "Cancel");
    ASSERT_TRUE(waitForActivation("Application")) << describe(listener_.heard());
    settle(1000);
    desktop_.endScreenReader();
    said = orcaSaid(debugFile);
    lacking = missing(said);
  }
  std::string all;
  for (const std::string& line : said) all += "  '" + line + "'\n";
  EXPECT_EQ(lacking, "") << "Orca did not say '" << lacking << "' (in its order); it said:\n" << all;
  for (const std::string& line : said) {
    EXPECT_EQ(line.find("layered pane"), std::string::npos) << all;
    EXPECT_NE(line, "frame.") << "a window without a name\n" << all;
  }
}

}  // namespace
