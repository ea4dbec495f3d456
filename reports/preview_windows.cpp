// The preview's window and its dialogs' windows.
#include "reports/preview_windows.h"

using rt::ControlDef;
using rt::Kind;
using rt::StdAction;

namespace {

// Describes the preview window and its two dialogs as data. Small helpers each fill one kind of
// ControlDef, and the three definition functions arrange them into menus, toolbar and controls.
// Spin boxes and check items are bound to variables the caller passes by reference, so those must
// outlive the window. The equates are the names by which code finds a control, as
// PREVIEW_JUMPTOPAGE does, so renaming one here means changing its lookups too.
ControlDef Menu(const char* text, const char* equate, std::vector<ControlDef> items) {
  return {.kind = Kind::Menu, .equate = equate, .text = text, .children = std::move(items)};
}

ControlDef Item(const char* text, const char* equate, const char* message) {
  return {.kind = Kind::MenuItem, .equate = equate, .text = text, .message = message};
}

// A check item: its mark shows `flag`.
ControlDef CheckItem(const char* text, const char* equate, Byte& flag) {
  // The item is bound to the flag itself, so the code that changes the zoom mode has to clear the
  // old flag as well as set the new one to keep a single mark.
  return {.kind = Kind::MenuItem, .equate = equate, .text = text, .use = flag};
}

ControlDef Separator() { return {.kind = Kind::Separator}; }

// `tip` is used twice, as the button's tip and as its message.
ControlDef ToolButton(const char* equate, const char* icon, rt::Rect at, const char* tip) {
  return {.kind = Kind::Button, .equate = equate, .at = at, .tip = tip, .message = tip, .toolbar = true, .icon = icon};
}

ControlDef Prompt(const char* text, rt::Rect at, bool toolbar = false, const char* equate = "") {
  return {.kind = Kind::Prompt, .equate = equate, .text = text, .at = at, .toolbar = toolbar};
}

ControlDef Spin(const char* equate, const char* picture, rt::Rect at, Long& value, const char* tip,
                int low, int high, bool toolbar = false) {
  return {.kind = Kind::Spin, .equate = equate, .at = at, .picture = picture, .use = value, .tip = tip,
          .message = tip, .toolbar = toolbar, .low = low, .high = high, .step = 1};
}

// With the default action None, a button does nothing by itself and the window's accept loop has
// to handle it; StdAction::Close is passed where the button should end the window.
ControlDef Button(const char* text, const char* equate, rt::Rect at, const char* tip = "",
                  StdAction action = StdAction::None) {
  return {.kind = Kind::Button, .equate = equate, .text = text, .at = at, .tip = tip, .message = tip,
          .action = action};
}

ControlDef Group(const char* text, const char* equate, rt::Rect at) {
  return {.kind = Kind::Group, .equate = equate, .text = text, .at = at};
}

// The items use the same equates, in the same order, as the table in ZoomModes, and each is tied
// to the flag at its mode's index. A new mode needs an entry in the enum, in that table and here.
std::vector<ControlDef> ZoomItems(PreviewState& s) {
  return {CheckItem("No &Zoom", "?ZOOMNOZOOM", s.Zoom[ZoomNoZoom]), Separator(),
          CheckItem("Page &Width", "?ZOOMPAGEWIDTH", s.Zoom[ZoomPageWidth]), Separator(),
          CheckItem("&50 Percent", "?ZOOM50", s.Zoom[Zoom50]),
          CheckItem("&75 Percent", "?ZOOM75", s.Zoom[Zoom75]),
          CheckItem("&100 Percent", "?ZOOM100", s.Zoom[Zoom100]),
          CheckItem("&200 Percent", "?ZOOM200", s.Zoom[Zoom200]),
          CheckItem("&300 Percent", "?ZOOM300", s.Zoom[Zoom300])};
}

}  // namespace

rt::WindowDef PreviewWindowDefinition(PreviewState& s) {
  rt::WindowDef w;
  w.structure = "REPORTPREVIEW$PREVIEW:WINDOW";
  w.title = "Report Preview";
  w.at = {-1, -1, 400, 280};
  w.resizable = true;
  w.maximizeBox = true;
  w.statusBar = true;
  // Three zones; the last one shows the zoom mode's statusText.
  w.statusZones = {-1, 90, 80};
  w.menu = {
      Menu("&File", "?FILEMENU",
           {Item("&Print", "?PRINT", "Print the report"), Separator(),
            Item("E&xit", "?EXIT", "Exit without printing the report")}),
      Menu("&View", "?VIEWMENU",
           {Item("&Next Page(s)", "?NEXT", "View the next page or pages of the report"),
            Item("&Previous Page(s)", "?PREVIOUS", "View the previous page or pages of the report"), Separator(),
            Item("&Jump to a page", "?JUMP", "Jump to a specific page of the report"), Separator(),
            Item("&Change Display", "?CHANGEDISPLAY", "Change the number of pages displayed")}),
      Menu("&Zoom", "?ZOOMMENU", ZoomItems(s)),
  };
  // The tools end at 2 + 14 = 16, inside the 18 units of ToolbarHeight. The limit of 10 for across
  // and down allows 100 slots, whose boxes take controls 104 to 203, just short of FirstThumbnail
  // at 204; a higher limit would make the two number ranges overlap.
  w.controls = {
      ToolButton("?PRINTBUTTON", "print", {3, 2, 14, 14}, "Print this report"),
      ToolButton("?EXITBUTTON", "exit", {19, 2, 14, 14}, "Exit without printing the report"),
      ToolButton("?ZOOMBUTTON", "zoom", {37, 2, 14, 14}, "Zoom in on a page of the report"),
      Prompt("&Page:", {60, 4, 0, 0}, true),
      Spin("?CURRENTPAGE", "n4", {85, 3, 33, 12}, s.CurrentPage, "", 1, 10, true),
      Prompt("&Across:", {123, 4, 0, 0}, true),
      Spin("?PAGESACROSS", "N2", {152, 3, 20, 12}, s.PagesAcross, "Select the number of thumbnails in a row", 1,
           10, true),
      Prompt("&Down:", {177, 4, 0, 0}, true),
      Spin("?PAGESDOWN", "n2", {202, 3, 20, 12}, s.PagesDown, "Select the number of thumbnails in a column", 1, 10,
           true),
  };
  return w;
}

// The range 1 to 1 is only a start: PREVIEW_JUMPTOPAGE widens it to the page count after opening.
// Neither button has an action, so that function's loop decides what OK and Cancel do.
rt::WindowDef JumpWindowDefinition(Long& page) {
  rt::WindowDef w;
  w.structure = "PREVIEW:JUMPTOPAGE$JUMPWINDOW";
  w.title = "Jump to a Report Page";
  w.at = {-1, -1, 181, 26};
  w.mdi = false;
  w.controls = {
      Prompt("&Page:", {5, 8, 0, 0}, false, "?JUMPPROMPT"),
      Spin("?JUMPPAGE", "n5", {30, 7, 50, 12}, page, "Select a page of the report", 1, 1),
      Button("OK", "?OKBUTTON", {89, 7, 40, 12}, "Jump to the selected page"),
      Button("Cancel", "?CANCELBUTTON", {134, 7, 40, 12}, "Cancel this selection"),
  };
  return w;
}

// The spin boxes write straight into the caller's two values and there is no Cancel button, so a
// caller that wants to undo a change must keep the old grid itself. OK needs no handling in a
// loop, because its action closes the window.
rt::WindowDef SelectWindowDefinition(Long& pagesAcross, Long& pagesDown) {
  rt::WindowDef w;
  w.structure = "PREVIEW:SELECTDISPLAY$SELECTWINDOW";
  w.title = "Change the Report Display";
  w.at = {-1, -1, 141, 64};
  w.mdi = false;
  w.controls = {
      Group("Pages Displayed", "?GROUP1", {3, 2, 135, 43}),
      Group("Across", "", {7, 10, 62, 32}),
      Spin("?INPUT:PAGESACROSS", "N2", {13, 22, 50, 12}, pagesAcross, "", 1, 10),
      Group("Down", "", {72, 10, 62, 32}),
      Spin("?INPUT:PAGESDOWN", "N2", {79, 22, 50, 12}, pagesDown, "", 1, 10),
      Button("OK", "?OK", {98, 47, 40, 14}, "", StdAction::Close),
  };
  return w;
}
