// The frame's definition and its table of menu items that start procedures.
#include "app/main_frame.h"

#include "app/procedures.h"

using rt::ControlDef;
using rt::Kind;
using rt::StdAction;

namespace {

// Takes the items by value and moves them into `children`, so the nested calls in
// MainFrameDefinition build the whole menu tree in one expression.
ControlDef menu(const char* text, const char* equate, const char* message, std::vector<ControlDef> items) {
  ControlDef d;
  d.kind = Kind::Menu;
  d.text = text;
  d.equate = equate;
  d.message = message;
  d.children = std::move(items);
  return d;
}

// An item left at StdAction::None does nothing by itself: it needs a row in menuProcedures to
// start something.
ControlDef item(const char* text, const char* equate, const char* message, StdAction action = StdAction::None) {
  ControlDef d;
  d.kind = Kind::MenuItem;
  d.text = text;
  d.equate = equate;
  d.message = message;
  d.action = action;
  return d;
}

ControlDef separator() {
  ControlDef d;
  d.kind = Kind::Separator;
  return d;
}

// Ties an item to its procedure by number alone; nothing here checks that the number still belongs
// to the item meant.
struct MenuProcedure {
  int controlNumber;
  rt::Procedure procedure;
};

// Menu items that start a procedure on a thread of its own: View User Info -9,
// View Customers -10, View Products -11, Products to Printer -13, Products to
// Fax -14, About -18.
const std::vector<MenuProcedure> menuProcedures = {
    {-9, VIEWUSERINFO},
    {-10, VIEWCUSTOMERS},
    {-11, VIEWPRODUCTS},
    {-13, PRINTPRODUCTS},
    {-14, FAXPRODUCTS},
    {-18, ABOUT},
};

}  // namespace

rt::WindowDef MainFrameDefinition() {
  rt::WindowDef w;
  w.structure = "MAIN$APPFRAME";
  w.title = "Application";
  w.at = {-1, -1, 310, 190};
  w.frame = true;
  w.mdi = false;
  w.resizable = true;
  w.maximizeBox = true;
  w.statusBar = true;
  // The numbers in menuProcedures follow from the order here: counting down from -1, each menu or
  // item with an equate takes the next one. ?FILEMENU is -1, ?PRINTSETUP -2, ?EXIT -3, and so on
  // to ?VIEWVIEWUSERINFO at -9. The separator and the Window and Help menus, which have no equate,
  // take none, which puts ?HELPABOUT at -18. An entry inserted higher up shifts all those after
  // it, and the table, as well as the -9 that MAIN uses at start-up, must then change too.
  w.menu = {
      menu("&File", "?FILEMENU", "",
           {item("P&rint Setup...", "?PRINTSETUP", "Setup Printer", StdAction::PrintSetup), separator(),
            item("E&xit", "?EXIT", "Exit this application", StdAction::Close)}),
      menu("&Edit", "?EDITMENU", "",
           {item("Cu&t", "?CUT", "Remove item to Windows Clipboard", StdAction::Cut),
            item("&Copy", "?COPY", "Copy item to Windows Clipboard", StdAction::Copy),
            item("&Paste", "?PASTE", "Paste contents of Windows Clipboard", StdAction::Paste)}),
      menu("&View", "?VIEW", "View",
           {item("View &User Info", "?VIEWVIEWUSERINFO", "View User Info"),
            item("View &Customers", "?VIEWVIEWCUSTOMERS", "View Customers"),
            item("View &Products", "?VIEWVIEWPRODUCTS", "View Products")}),
      menu("&Reports", "?REPORTS", "Reports",
           {item("Products to &Printer", "?REPORTSPRODUCTSTOPRINTER", "Products to Printer"),
            item("Products to &Fax", "?REPORTSPRODUCTSTOFAX", "Products to Fax")}),
      menu("&Window", "", "Create and Arrange windows",
           {item("T&ile", "?TILE", "Make all open windows visible", StdAction::Tile),
            item("&Cascade", "?CASCADE", "Stack all open windows", StdAction::Cascade),
            item("&Arrange Icons", "?ARRANGE", "Align all window icons", StdAction::ArrangeIcons)}),
      // The manual came after the menu was laid out: its item goes last, so
      // every other item keeps its number.
      menu("&Help", "", "Windows Help",
           {item("&About", "?HELPABOUT", "About"),
            item("&Contents", "?HELPCONTENTS", "Open the user manual", StdAction::Help)}),
  };
  return w;
}

// Returns nullptr for numbers outside the table, such as Exit's or Cut's; RunFrame passes on
// whatever control was accepted and relies on that to start nothing.
rt::Procedure ProcedureForMenuItem(int controlNumber) {
  for (const auto& m : menuProcedures)
    if (m.controlNumber == controlNumber) return m.procedure;
  return nullptr;
}
