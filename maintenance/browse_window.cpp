// The browse window's definition, built from the instance row: the list,
// the command buttons, the sheet with one tab per sort order, Close and Help.
// Each control is made in its place, never copied: the window is defined anew
// on every open.
#include <string>
#include <vector>

#include "maintenance/browse.h"
#include "maintenance/quick_window.h"

namespace {

void addList(std::vector<rt::ControlDef>& controls, const BrowseInstance& instance, rt::ListSource* rows) {
  rt::ControlDef& d = controls.emplace_back();
  d.kind = rt::Kind::List;
  d.equate = "?BROWSE:1";
  d.text = instance.listFormat;
  d.at = instance.at.list;
  d.message = "Browsing Records";
  d.name = instance.paging.fileRow->name;   // "Customers"
  d.vscroll = true;
  d.from = rows;
}

void addSheet(std::vector<rt::ControlDef>& controls, const BrowseInstance& instance) {
  rt::ControlDef& d = controls.emplace_back();
  d.kind = rt::Kind::Sheet;
  d.equate = "?CURRENTTAB";
  d.name = "Sort order";
  d.at = instance.at.sheet;
  d.children.reserve(instance.tabs.size());
  int number = 2;
  for (const BrowseTab& tab : instance.tabs) {
    rt::ControlDef& t = d.children.emplace_back();
    t.kind = rt::Kind::Tab;
    t.equate = "?TAB:";
    t.equate += std::to_string(number++);
    t.text = tab.caption;
  }
}

}  // namespace

rt::WindowDef BrowseWindow(const BrowseInstance& instance, rt::ListSource* rows, bool selectMode) {
  rt::WindowDef w = QuickWindow(instance.procedure, instance.title, instance.width, instance.height,
                                instance.helpContext);

  std::vector<rt::ControlDef>& c = w.controls;
  c.reserve(8);
  addList(c, instance, rows);
  rt::ControlDef& select = AddQuickButton(c, "?SELECT:2", "&Select", instance.at.select);
  select.hidden = select.disabled = !selectMode;
  select.isDefault = selectMode;
  AddQuickButton(c, "?INSERT:3", "&Insert", instance.at.insert);
  AddQuickButton(c, "?CHANGE:3", "&Change", instance.at.change);
  AddQuickButton(c, "?DELETE:3", "&Delete", instance.at.remove);
  addSheet(c, instance);
  AddQuickButton(c, "?CLOSE", "Close", instance.at.close);
  AddQuickHelpButton(c, instance.at.help);
  return w;
}
