// The user info form as data. Controls are numbered in this order: the sheet
// 1, the "User Info" tab 2 with its controls 3 to 18, the "Fax Settings" tab 19
// with its controls 20 to 30, then OK 31 and Cancel 32.
#include "maintenance/user_info_window.h"

using rt::ControlDef;
using rt::Kind;

namespace {

// Builds the user info form as plain data; nothing is opened, read or saved here. The helpers each
// fill one kind of ControlDef, and UserInfoWindowDefinition nests their results into two tabs,
// puts the tabs in a sheet and adds OK and Cancel after it. Entries and check boxes carry a
// FieldRef to a field of the caller's CONTROL record, so that record has to outlive a window made
// from the definition. Controls are numbered by their place in the lists, so inserting or moving
// one shifts the numbers that follow.
ControlDef prompt(const char* equate, const char* text, rt::Rect at) {
  return {.kind = Kind::Prompt, .equate = equate, .text = text, .at = at};
}

ControlDef entry(const char* equate, const char* picture, rt::FieldRef use, rt::Rect at) {
  return {.kind = Kind::Entry, .equate = equate, .at = at, .picture = picture, .use = use};
}

ControlDef check(const char* equate, const char* text, rt::FieldRef use, rt::Rect at, const char* tip) {
  return {.kind = Kind::Check, .equate = equate, .text = text, .at = at, .use = use, .tip = tip};
}

ControlDef button(const char* equate, const char* text, rt::Rect at, const char* tip = "") {
  return {.kind = Kind::Button, .equate = equate, .text = text, .at = at, .tip = tip};
}

// `text` serves as both the label and the tip. The controls come by value and are moved into the
// tab, so their order in the caller's list is kept.
ControlDef tab(const char* equate, const char* text, std::vector<ControlDef> controls) {
  return {.kind = Kind::Tab, .equate = equate, .text = text, .tip = text, .children = std::move(controls)};
}

}  // namespace

rt::WindowDef UserInfoWindowDefinition(ControlRecord& con) {
  rt::WindowDef w;
  w.structure = "VIEWUSERINFO$FORMWINDOW";
  w.title = "Update User Info";
  w.at = {18, 5, 269, 163};
  w.font = {"MS Sans Serif", 8};
  // The city entry stands before its prompt, unlike the other pairs here, so the entry is control
  // 9 and the prompt 10. The letters after "&" differ across both tabs; a new prompt needs one
  // that is still free.
  ControlDef userInfo = tab(
      "?TAB1", "User Info",
      {prompt("?CON:USERNAME:PROMPT", "&User Name:", {12, 21}),
       entry("?CON:USERNAME", "s30", con.USERNAME, {72, 21}),
       prompt("?CON:COMPANYNAME:PROMPT", "Company &Name:", {12, 38}),
       entry("?CON:COMPANYNAME", "s40", con.COMPANYNAME, {72, 38}),
       prompt("?CON:COMPANYADDRESS:PROMPT", "Company A&ddress:", {12, 55}),
       entry("?CON:COMPANYADDRESS", "s30", con.COMPANYADDRESS, {72, 55}),
       entry("?CON:COMPANYCITY", "s20", con.COMPANYCITY, {72, 72}),
       prompt("?CON:COMPANYCITY:PROMPT", "Company Cit&y:", {12, 72}),
       prompt("?CON:COMPANYSTATE:PROMPT", "Company &State:", {12, 90}),
       entry("?CON:COMPANYSTATE", "s2", con.COMPANYSTATE, {72, 90}),
       prompt("?CON:COMPANYZIP:PROMPT", "Company &Zip:", {12, 106}),
       entry("?CON:COMPANYZIP", "s5", con.COMPANYZIP, {72, 106}),
       prompt("?CON:COMPANYPHONE:PROMPT", "Company &Phone:", {12, 124}),
       entry("?CON:COMPANYPHONE", "P(###)###-####P", con.COMPANYPHONE, {72, 124}),
       prompt("?CON:COMPANYFAX:PROMPT", "Company Fa&x:", {140, 124}),
       entry("?CON:COMPANYFAX", "P(###)###-####P", con.COMPANYFAX, {192, 124})});
  // Each file name has an entry, a "..." button and then its prompt: 21, 22, 23 for the cover page
  // and 26, 27, 28 for the attachment. The equate ?GLO:SELATTACH is bound to con.SELATTACH, so a
  // lookup by name needs the GLO spelling.
  ControlDef faxSettings = tab(
      "?TAB2", "Fax Settings",
      {check("?CON:SELCOVERPAGE", "&Cover Page", con.SELCOVERPAGE, {24, 26}, "checked = use coverpage"),
       entry("?CON:COVERPAGEFILE", "s80", con.COVERPAGEFILE, {76, 43, 160, 12}),
       button("?LOOKUPFILE", "...", {240, 43, 12, 12}, "Choose cover page file"),
       prompt("?CON:COVERPAGEFILE:PROMPT", "Cover Page Fi&le:", {20, 43}),
       check("?CON:SELTEXTMESSAGE", "&Text Message", con.SELTEXTMESSAGE, {24, 69},
             "checked = prompt for text message when sending"),
       check("?GLO:SELATTACH", "Send &Attachment", con.SELATTACH, {24, 86}, "checked = send an attachment file"),
       entry("?CON:ATTACHFILE", "s80", con.ATTACHFILE, {76, 99, 160, 12}),
       button("?LOOKUPFILE:2", "...", {240, 99, 12, 12}, "Choose attachment"),
       prompt("?CON:ATTACHFILE:PROMPT", "Attach F&ile:", {24, 103}),
       check("?CON:HIGHRES", "Hi&gh Res", con.HIGHRES, {24, 125}, "checked = high res"),
       check("?CON:SHOWSENDSCREEN", "Sh&ow Send Screen", con.SHOWSENDSCREEN, {140, 125},
             "checked = show winfax send screen ")});
  // The sheet receives copies of both tabs. It ends at 4 + 137 = 141, which leaves 5 units above
  // the buttons at 146.
  w.controls = {
      ControlDef{.kind = Kind::Sheet, .equate = "?SHEET1", .at = {8, 4, 256, 137},
                 .tip = "User info and fax settings", .children = {userInfo, faxSettings}},
      button("?OK", "OK", {175, 146, 40, 12}),
      button("?CANCEL", "Cancel", {220, 146, 40, 12}),
  };
  return w;
}
