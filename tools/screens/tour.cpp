// The walk, one function per part of the program.
#include "tour.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "frame_picture.h"
#include "runtime/dialog.h"

namespace {

// UserSteps::window() compares these with a window's whole structure or title. A wrong name
// usually shows up as a failed step, but kAboutProgress and kReportProgress are also tested for
// absence or as one of two outcomes, so a mistake there would pass unnoticed.
constexpr const char* kFrame = "MAIN$APPFRAME";
constexpr const char* kAbout = "ABOUT$WINDOW";
constexpr const char* kAboutProgress = "ABOUT$PROGRESSWINDOW";
constexpr const char* kUserInfo = "VIEWUSERINFO$FORMWINDOW";
constexpr const char* kReportProgress = "PRINTPRODUCTS$PROGRESSWINDOW";
constexpr const char* kPreview = "REPORTPREVIEW$PREVIEW:WINDOW";
constexpr const char* kJump = "PREVIEW:JUMPTOPAGE$JUMPWINDOW";
constexpr const char* kChooser = "CHOOSERCPT$WINDOW";
constexpr const char* kCoverText = "ENTERTEXT$WINDOW";

// The about window once its text has loaded.
bool AboutLoaded(UserSteps& u) {
  return u.waitForWindow(kAbout) &&
         u.waitFor("the about text", [&] { return u.listRows(kAbout, "?ASCIIBOX") > 0 && !u.window(kAboutProgress); });
}

// The about window is expected to be open already at start-up; it is pictured before the frame is
// resized, closed, then opened again from the menu. Only a missing frame ends this part early.
void StartUpAndAbout(UserSteps& u) {
  if (!u.waitFor("the frame", [] { return FrameWidget() != nullptr; })) return;
  if (AboutLoaded(u)) u.shot("00-start-up");
  SizeFrame(kFrameWidth, kFrameHeight);
  u.press(kAbout, "?CLOSE");
  u.waitForClosed(kAbout);
  u.press(kFrame, "?HELPABOUT");
  if (AboutLoaded(u)) u.shot("01-about");
  u.press(kAbout, "?CLOSE");
  u.waitForClosed(kAbout);
}

void UserInfo(UserSteps& u) {
  u.press(kFrame, "?VIEWVIEWUSERINFO");
  if (!u.waitForWindow(kUserInfo)) return;
  u.shot("02-user-info");
  u.selectRow(kUserInfo, "?SHEET1", 2);
  u.shot("03-user-info-fax-settings");
  u.press(kUserInfo, "?CANCEL");
  u.waitForClosed(kUserInfo);
}

// One browse window with its update form. Browse() selects tab 2 for the typed letter, so tabs
// must be at least 2.
struct BrowseTour {
  const char* name;          // picture names begin with it
  const char* browse;
  const char* form;
  int tabs;
};

const BrowseTour kBrowses[] = {
    {"customers", "VIEWCUSTOMERS$QUICKWINDOW", "UPDATECUSTOMERS$QUICKWINDOW", 4},
    {"products", "VIEWPRODUCTS$QUICKWINDOW", "UPDATEPRODUCTS$QUICKWINDOW", 2},
};

// Takes the browse's pictures and advances the shared number with each one. Customers, with 4
// tabs, use 04 to 07 for the tabs and 08 to 11 for the rest; products then start at 12 and end at
// 17. A form that does not open uses no number, so later pictures move down by one.
void Browse(UserSteps& u, const BrowseTour& b, int& picture, const char* menuItem) {
  u.press(kFrame, menuItem);
  if (!u.waitForWindow(b.browse)) return;
  u.waitFor(std::string(b.name) + " rows", [&] { return u.listRows(b.browse, "?BROWSE:1") > 0; });
  char name[64];
  for (int tab = 1; tab <= b.tabs; ++tab) {
    // Tab 1 is pictured as the window opened, without selecting it.
    if (tab > 1) u.selectRow(b.browse, "?CURRENTTAB", tab);
    std::snprintf(name, sizeof name, "%02d-%s-tab-%d", picture++, b.name, tab);
    u.shot(name);
  }
  // The screens that move the page in one step: to the bottom, the thumb
  // let go at 37, a letter typed in the second order.
  u.selectRow(b.browse, "?CURRENTTAB", 1);
  u.key(b.browse, "?BROWSE:1", rt::key::End);
  std::snprintf(name, sizeof name, "%02d-%s-to-bottom", picture++, b.name);
  u.shot(name);
  u.dragThumb(b.browse, "?BROWSE:1", 37);
  std::snprintf(name, sizeof name, "%02d-%s-thumb-37", picture++, b.name);
  u.shot(name);
  u.selectRow(b.browse, "?CURRENTTAB", 2);
  u.key(b.browse, "?BROWSE:1", rt::key::of('m'), "m");
  std::snprintf(name, sizeof name, "%02d-%s-typed-m", picture++, b.name);
  u.shot(name);
  u.selectRow(b.browse, "?BROWSE:1", 2);
  u.press(b.browse, "?CHANGE:3");
  if (u.waitForWindow(b.form)) {
    std::snprintf(name, sizeof name, "%02d-%s-update-form", picture++, b.name);
    u.shot(name);
    u.press(b.form, "?CANCEL");
    u.waitForClosed(b.form);
  }
  // Reached even when the form never opened, so the next part starts from the frame again.
  u.press(b.browse, "?CLOSE");
  u.waitForClosed(b.browse);
}

void Browses(UserSteps& u) {
  int picture = 4;
  Browse(u, kBrowses[0], picture, "?VIEWVIEWCUSTOMERS");
  Browse(u, kBrowses[1], picture, "?VIEWVIEWPRODUCTS");
}

// Thumbnails are looked up by consecutive control numbers: a count of 4 needs 204 to 207 to exist.
// A closed preview counts as not shown, so this can be polled.
bool ThumbnailsShown(UserSteps& u, int count) {
  rt::Window* w = u.window(kPreview);
  if (!w) return false;
  for (int k = 0; k < count; ++k)
    if (!w->control(204 + k)) return false;
  return true;
}

// Gives an empty path while the folder does not exist or holds no PDF; the error_code overload
// makes a missing folder an empty listing instead of an exception.
std::filesystem::path PrintedPdf(const char* device) {
  std::error_code none;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path("printed") / device, none))
    if (e.path().extension() == ".pdf") return e.path();
  return {};
}

void ReportAndPreview(UserSteps& u, const std::string& output, const char* device) {
  // With a settle time of 0 no events run after the press, so the wait below looks before the
  // report can move on.
  u.press(kFrame, "?REPORTSPRODUCTSTOPRINTER", 0);
  // The report runs in a few timer ticks: the picture is taken the moment
  // the progress window is up, before Qt runs anything else.
  u.waitFor("the report's progress window", [&] {
    // The 0 again keeps events from running between seeing the window and saving the picture. If
    // the preview is already up, the wait ends without one.
    if (u.window(kReportProgress)) return u.shot("20-report-progress", 0);
    return u.window(kPreview) != nullptr;
  });
  if (!u.waitForWindow(kPreview) || !u.waitFor("the first thumbnail", [&] { return ThumbnailsShown(u, 1); })) return;
  // One step on each spin is expected to turn the single thumbnail into 2 across and 2 down.
  u.spin(kPreview, "?PAGESACROSS", 1);
  u.spin(kPreview, "?PAGESDOWN", 1);
  if (u.waitFor("2 x 2 thumbnails", [&] { return ThumbnailsShown(u, 4); })) u.shot("21-preview-2x2");
  // The jump dialog stands over the preview; Cancel leaves the page as it was.
  u.press(kPreview, "?JUMP");
  if (u.waitForWindow(kJump)) {
    u.shot("21-preview-jump");
    u.press(kJump, "?CANCELBUTTON");
    u.waitForClosed(kJump);
  }
  u.press(kPreview, "?ZOOMPAGEWIDTH");
  if (u.waitFor("the zoomed page", [&] { rt::Window* w = u.window(kPreview); return w && w->control(102); }))
    u.shot("22-preview-page-width");
  u.press(kPreview, "?PRINT");
  u.waitForClosed(kPreview);
  // No printer queue has the device's name: the notice says where the PDF is.
  if (u.waitFor("where the report went", [&] { return u.waitingMessage() != nullptr; })) {
    u.shot("22-printed-to-a-file");
    u.answer(rt::button::Ok);
  }
  if (u.waitFor("the printed report", [&] { return !PrintedPdf(device).empty(); })) {
    std::error_code ignored;
    // The PDF's name can appear before its contents are complete, so the copy waits another half
    // second.
    u.pause(500);
    std::filesystem::copy_file(PrintedPdf(device), output + "/products-report.pdf",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }
}

// Answers every message box of the fax run with its default button until
// `done` holds; the first one is pictured.
void AnswerMessagesUntil(UserSteps& u, bool& pictured, const std::function<bool()>& done) {
  // The predicate does the work: it answers one box per turn and returns false, so `done` is asked
  // again before the next box. The 60 seconds cover the whole series, not each box.
  u.waitFor("the fax run to go on", [&] {
    if (done()) return true;
    const rt::PendingDialog* d = u.waitingMessage();
    if (!d) return false;
    std::printf("message box \"%s\": %s\n", d->message.caption.c_str(), d->message.text.c_str());
    // The flag belongs to the caller and spans both calls in Fax(); it stays false if saving
    // fails, so the next box is tried.
    if (!pictured) pictured = u.shot("24-message-box");
    u.answer(d->message.defaultButton);
    return false;
  }, 60000);
}

void Fax(UserSteps& u) {
  u.press(kFrame, "?REPORTSPRODUCTSTOFAX");
  if (!u.waitForWindow(kChooser)) return;
  u.waitFor("customers to choose from", [&] { return u.listRows(kChooser, "?LIST") > 0; });
  for (int row : {1, 3, 4}) u.doubleClick(kChooser, "?LIST", row);
  u.shot("23-recipients");
  u.press(kChooser, "?OKBUTTON");
  bool pictured = false;
  AnswerMessagesUntil(u, pictured, [&] { return u.window(kCoverText) != nullptr; });
  // The wait above may also have ended by time-out, so the window is checked again.
  if (u.window(kCoverText)) {
    u.type(kCoverText, "?GLO:TEXTMESSAGE", "This week's price list. Call Dana at (503) 555-0142 with any questions.");
    u.shot("25-cover-text");
    u.press(kCoverText, "?OKBUTTON");
  }
  // The rest of the run: the fax manager's notices and the fax report.
  int quietTurns = 0;
  // No single event marks the end of the run, so it counts as over after 501 turns in a row with
  // neither a box nor the progress window. With at least 2 ms of sleep per turn that is about a
  // second or more; one busy turn restarts the count.
  AnswerMessagesUntil(u, pictured, [&] {
    const bool busy = u.waitingMessage() || u.window("FAXPRODUCTS$PROGRESSWINDOW");
    quietTurns = busy ? 0 : quietTurns + 1;
    return quietTurns > 500;
  });
}

}  // namespace

// A failed step does not stop the walk: each part gives up on its own and the next still runs,
// with the failures counted in `u`. The order matters, since Exit must come last.
bool RunTour(UserSteps& u, const std::string& output, const char* device) {
  StartUpAndAbout(u);
  UserInfo(u);
  Browses(u);
  ReportAndPreview(u, output, device);
  Fax(u);
  u.press(kFrame, "?EXIT");
  u.waitFor("the program to end", [] { return rt::programEnded(); });
  return u.failures() == 0;
}
