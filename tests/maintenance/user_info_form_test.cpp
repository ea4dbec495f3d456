// The user info form's window and controls: every control at its place and
// number, the check boxes and their dependents, the two file lookups, the
// recall key, and the place the form opens at.
#include <string>
#include <vector>

#include "support/access_letters.h"
#include "user_info_fixture.h"

namespace {

using rt::Kind;

// Opens with nothing seeded, so the layout is checked on a form that has no stored settings behind
// it. The rows pin numbers as well as places: inserting a control in the middle of the window
// shifts the number of those after it, and the parent column with them.
TEST_F(UserInfoTest, EveryControlIsAtItsPlaceAndNumber) {
  auto& ui = open();
  rt::Window* w = ui.find("Update User Info");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->structure(), "VIEWUSERINFO$FORMWINDOW");
  EXPECT_EQ(w->geometry(), (rt::Rect{18, 5, 269, 163}));
  EXPECT_EQ(w->definition().font.name, "MS Sans Serif");
  // The parent is the number of the enclosing control: 1 is the sheet, 2 and 19 are its tabs, and
  // 0 is the window itself, which holds OK and Cancel. Rows that give only x and y leave the width
  // and height at what Rect starts with.
  struct Row { const char* equate; int number; Kind kind; const char* text; rt::Rect at; const char* picture; int parent; };
  const Row rows[] = {
      {"?SHEET1", 1, Kind::Sheet, "", {8, 4, 256, 137}, "", 0},
      {"?TAB1", 2, Kind::Tab, "User Info", {}, "", 1},
      {"?CON:USERNAME:PROMPT", 3, Kind::Prompt, "&User Name:", {12, 21}, "", 2},
      {"?CON:USERNAME", 4, Kind::Entry, "", {72, 21}, "s30", 2},
      {"?CON:COMPANYNAME:PROMPT", 5, Kind::Prompt, "Company &Name:", {12, 38}, "", 2},
      {"?CON:COMPANYNAME", 6, Kind::Entry, "", {72, 38}, "s40", 2},
      {"?CON:COMPANYADDRESS:PROMPT", 7, Kind::Prompt, "Company A&ddress:", {12, 55}, "", 2},
      {"?CON:COMPANYADDRESS", 8, Kind::Entry, "", {72, 55}, "s30", 2},
      {"?CON:COMPANYCITY", 9, Kind::Entry, "", {72, 72}, "s20", 2},
      {"?CON:COMPANYCITY:PROMPT", 10, Kind::Prompt, "Company Cit&y:", {12, 72}, "", 2},
      {"?CON:COMPANYSTATE:PROMPT", 11, Kind::Prompt, "Company &State:", {12, 90}, "", 2},
      {"?CON:COMPANYSTATE", 12, Kind::Entry, "", {72, 90}, "s2", 2},
      {"?CON:COMPANYZIP:PROMPT", 13, Kind::Prompt, "Company &Zip:", {12, 106}, "", 2},
      {"?CON:COMPANYZIP", 14, Kind::Entry, "", {72, 106}, "s5", 2},
      {"?CON:COMPANYPHONE:PROMPT", 15, Kind::Prompt, "Company &Phone:", {12, 124}, "", 2},
      {"?CON:COMPANYPHONE", 16, Kind::Entry, "", {72, 124}, "P(###)###-####P", 2},
      {"?CON:COMPANYFAX:PROMPT", 17, Kind::Prompt, "Company Fa&x:", {140, 124}, "", 2},
      {"?CON:COMPANYFAX", 18, Kind::Entry, "", {192, 124}, "P(###)###-####P", 2},
      {"?TAB2", 19, Kind::Tab, "Fax Settings", {}, "", 1},
      {"?CON:SELCOVERPAGE", 20, Kind::Check, "&Cover Page", {24, 26}, "", 19},
      {"?CON:COVERPAGEFILE", 21, Kind::Entry, "", {76, 43, 160, 12}, "s80", 19},
      {"?LOOKUPFILE", 22, Kind::Button, "...", {240, 43, 12, 12}, "", 19},
      {"?CON:COVERPAGEFILE:PROMPT", 23, Kind::Prompt, "Cover Page Fi&le:", {20, 43}, "", 19},
      {"?CON:SELTEXTMESSAGE", 24, Kind::Check, "&Text Message", {24, 69}, "", 19},
      {"?GLO:SELATTACH", 25, Kind::Check, "Send &Attachment", {24, 86}, "", 19},
      {"?CON:ATTACHFILE", 26, Kind::Entry, "", {76, 99, 160, 12}, "s80", 19},
      {"?LOOKUPFILE:2", 27, Kind::Button, "...", {240, 99, 12, 12}, "", 19},
      {"?CON:ATTACHFILE:PROMPT", 28, Kind::Prompt, "Attach F&ile:", {24, 103}, "", 19},
      {"?CON:HIGHRES", 29, Kind::Check, "Hi&gh Res", {24, 125}, "", 19},
      {"?CON:SHOWSENDSCREEN", 30, Kind::Check, "Sh&ow Send Screen", {140, 125}, "", 19},
      {"?OK", 31, Kind::Button, "OK", {175, 146, 40, 12}, "", 0},
      {"?CANCEL", 32, Kind::Button, "Cancel", {220, 146, 40, 12}, "", 0},
  };
  // With the last number fixed at 32 and each of the 32 rows matched to its own number below, a
  // control added to the window without a row here makes the test fail.
  EXPECT_EQ(w->lastControl(), 32);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.equate);
    ASSERT_EQ(w->number(row.equate), row.number);
    const rt::Control& c = *w->control(row.number);
    EXPECT_EQ(c.def->kind, row.kind);
    EXPECT_EQ(c.text, row.text);
    EXPECT_EQ(c.at, row.at);
    EXPECT_EQ(c.def->picture, row.picture);
    EXPECT_EQ(c.parent, row.parent);
    EXPECT_EQ(c.use.bound(), row.kind == Kind::Entry || row.kind == Kind::Check);
    // Sheet, tabs and check boxes carry a tip: the presenter's accessible description.
    if (row.kind == Kind::Sheet || row.kind == Kind::Tab || row.kind == Kind::Check) {
      EXPECT_FALSE(c.def->tip.empty());
    }
  }
  EXPECT_EQ(w->control("?CON:SELCOVERPAGE")->def->tip, "checked = use coverpage");
  EXPECT_EQ(w->control("?CON:SELTEXTMESSAGE")->def->tip, "checked = prompt for text message when sending");
  EXPECT_EQ(w->control("?CON:HIGHRES")->def->tip, "checked = high res");
  EXPECT_EQ(w->control("?CON:SHOWSENDSCREEN")->def->tip, "checked = show winfax send screen ");
  // The city entry is number 9 and its prompt 10, the reverse of the other fields on this tab. The
  // entry must still take its name from that prompt, with the ampersand of "Company Cit&y:"
  // dropped.
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?CON:COMPANYCITY")), "Company City:");
  // Every prompt, check box and button has a letter of its own; "..." says what it chooses.
  EXPECT_EQ(testsupport::sharedAccessLetters(*w), std::vector<std::string>{});
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?LOOKUPFILE")), "Choose cover page file");
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?LOOKUPFILE:2")), "Choose attachment");
  EXPECT_EQ(rt::accessibleName(*w, *w->control("?SHEET1")), "User info and fax settings");
  // The User Name field is the one edited first.
  EXPECT_EQ(w->focus(), 4);
}

// Pairs a check box with the controls that are enabled only while it is checked.
struct Dependents {
  const char* box;
  std::vector<const char*> controls;
};
const Dependents dependents[] = {
    {"?CON:SELCOVERPAGE", {"?CON:COVERPAGEFILE", "?LOOKUPFILE", "?CON:COVERPAGEFILE:PROMPT"}},
    {"?GLO:SELATTACH", {"?CON:ATTACHFILE", "?LOOKUPFILE:2", "?CON:ATTACHFILE:PROMPT"}},
};

TEST_F(UserInfoTest, CheckBoxesEnableAndDisableTheirDependents) {
  ControlRecord r = settings("Ann");
  // One box is stored checked and the other clear, so a single opening shows both starting states:
  // the cover page controls enabled and the attachment controls disabled.
  r.SELCOVERPAGE = 1;
  r.SELATTACH = 0;
  seed(r);
  auto& ui = open();
  for (const Dependents& d : dependents) {
    SCOPED_TRACE(d.box);
    bool atOpen = ui.control(d.box).checked;
    EXPECT_EQ(atOpen, std::string(d.box) == "?CON:SELCOVERPAGE");
    for (const char* c : d.controls) {
      EXPECT_EQ(ui.control(c).enabled, atOpen) << c;
      EXPECT_FALSE(ui.control(c).hidden) << c;
    }
    // The cover page box starts checked and so goes off, on, off. The attachment box starts clear,
    // so its first step sets the value it already has and must leave its dependents disabled.
    for (bool on : {false, true, false}) {
      ui.check(d.box, on);
      EXPECT_EQ(ui.control(d.box).use.number(), on ? 1 : 0);
      for (const char* c : d.controls) {
        EXPECT_EQ(ui.control(c).enabled, on) << c;
        EXPECT_FALSE(ui.control(c).hidden) << c;
      }
    }
  }
  // The boxes without dependents only set their field.
  ui.check("?CON:HIGHRES", true);
  EXPECT_EQ(ui.control("?CON:HIGHRES").use.number(), 1);
}

struct Lookup {
  const char* button;
  const char* field;
  const char* filter;
  const char* chosen;
};
const Lookup lookups[] = {
    {"?LOOKUPFILE", "?CON:COVERPAGEFILE", "Cover pages|*.ps *.cvp|All files|*", "/etc/hylafax/faxcover.ps"},
    {"?LOOKUPFILE:2", "?CON:ATTACHFILE", "Winfax Attachments|*.FXS", "/home/office/fax/prices.FXS"},
};

TEST_F(UserInfoTest, AFileLookupCopiesTheFullPathChosenAndACancelChangesNothing) {
  ControlRecord r = settings("Ann");
  // Both boxes have to be checked before the form opens, because a clear box leaves its lookup
  // button disabled.
  r.SELCOVERPAGE = r.SELATTACH = 1;
  r.COVERPAGEFILE = "/old/cover.cvp";
  r.ATTACHFILE = "/old/attach.FXS";
  seed(r);
  auto& ui = open();
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.button);
    // The path already in the field is expected twice: as the file name the dialog starts from,
    // and as the value left after a cancel.
    std::string before = ui.shown(l.field);
    ui.press(l.button);
    ASSERT_TRUE(ui.hasDialog());
    rt::PendingDialog& d = ui.dialog();
    EXPECT_EQ(d.kind, rt::PendingDialog::Kind::File);
    EXPECT_EQ(d.file.title, "Choose a File");
    EXPECT_EQ(d.file.filter, l.filter);
    EXPECT_EQ(d.file.fileName, before);
    EXPECT_EQ(d.file.options, 2);
    ui.cancelFile();
    EXPECT_EQ(ui.shown(l.field), before);

    ui.press(l.button);
    ui.chooseFile(l.chosen);
    EXPECT_EQ(ui.shown(l.field), l.chosen);
    EXPECT_EQ(ui.control(l.field).use.text(), l.chosen);

    // A path longer than the field's 80 characters is refused, not cut.
    int beeps = ui.beeps();
    ui.press(l.button);
    // The path has 1 + 85 + 6 = 92 characters, 12 more than fit. The refusal is one beep, and the
    // field keeps the path chosen just before.
    ui.chooseFile("/" + std::string(85, 'd') + "/x.cvp");
    EXPECT_EQ(ui.beeps(), beeps + 1);
    EXPECT_EQ(ui.shown(l.field), l.chosen);
  }
}

TEST_F(UserInfoTest, CtrlQuoteRecallsTheValuesLastCompletedOnTheListedControlsOnly) {
  auto& first = open(request::Insert);
  // Before any completed OK the recalled values are blank.
  first.type("?CON:USERNAME", "Ann");
  // The recall overwrites the typed "Ann" with the blank value, which is why the name is typed
  // again before OK.
  first.key("?CON:USERNAME", rt::key::CtrlQuote);
  EXPECT_EQ(first.shown("?CON:USERNAME"), "");
  first.type("?CON:USERNAME", "Ann");
  // The box comes before the file name, since the file entry is disabled while the box is clear.
  first.check("?CON:SELCOVERPAGE", true);
  first.type("?CON:COVERPAGEFILE", "/office/cover.cvp");
  first.press("?OK");
  ASSERT_TRUE(first.ended());

  // The fixture has one driver, and open() ends the old form before it starts the new one, so
  // whatever concerns the first form has to be checked before this call. The second form finds the
  // stored record with its cover page box checked, which leaves the file entry enabled for typing.
  auto& second = open();
  second.type("?CON:COVERPAGEFILE", "other.cvp");
  second.type("?CON:USERNAME", "Bob");
  second.key("?CON:COVERPAGEFILE", rt::key::CtrlQuote);
  EXPECT_EQ(second.shown("?CON:COVERPAGEFILE"), "/office/cover.cvp");
  EXPECT_EQ(second.control("?CON:COVERPAGEFILE").use.text(), "/office/cover.cvp");
  EXPECT_EQ(second.shown("?CON:USERNAME"), "Bob");   // only the control the key was pressed in
  second.key("?CON:USERNAME", rt::key::CtrlQuote);
  EXPECT_EQ(second.shown("?CON:USERNAME"), "Ann");

  // A recalled check box governs its dependents as a click does.
  second.check("?CON:SELCOVERPAGE", false);
  second.key("?CON:SELCOVERPAGE", rt::key::CtrlQuote);
  EXPECT_TRUE(second.control("?CON:SELCOVERPAGE").checked);
  EXPECT_TRUE(second.control("?CON:COVERPAGEFILE").enabled);

  // "Send Attachment" is not among the recalled controls.
  second.check("?GLO:SELATTACH", true);
  // The completed form left this box clear, so a recall would uncheck it. That it stays checked
  // shows the key does nothing here.
  second.key("?GLO:SELATTACH", rt::key::CtrlQuote);
  EXPECT_TRUE(second.control("?GLO:SELATTACH").checked);
}

// Places the form where a window manager might the first time it opens.
class PlacingDriver : public rt::headless::Driver {
 public:
  void windowOpened(rt::Window& w) override {
    // Only the position changes. The width and height are passed back as they were, so the 269 by
    // 163 size can be compared after opening.
    if (w.structure() == "VIEWUSERINFO$FORMWINDOW") w.setGeometry({100, 80, w.geometry().w, w.geometry().h});
  }
};

TEST_F(UserInfoTest, EveryLaterOpeningIsAtThePlaceOfTheFirst) {
  seed(settings("Ann"));
  {
    // This opening needs the placing driver, so it cannot go through open(). The enclosing block
    // destroys the driver before the fixture starts its own, which does not move the window.
    PlacingDriver ui;
    ui.start(VIEWUSERINFO);
    ASSERT_EQ(ui.window()->geometry(), (rt::Rect{100, 80, 269, 163}));
    // The move to 150, 150 happens after opening and must not be remembered: the later openings
    // are expected at 100, 80.
    ui.window()->userResize({150, 150, 269, 163});   // the user moves it away
    ui.press("?CANCEL");
    ASSERT_TRUE(ui.ended());
  }
  // The third opening shows that closing the second did not replace the remembered place.
  for (int opening = 2; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    auto& ui = open();
    EXPECT_EQ(ui.window()->geometry(), (rt::Rect{100, 80, 269, 163}));
    ui.press("?CANCEL");
  }
}

}  // namespace
