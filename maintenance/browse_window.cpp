// The browse window's definition, built from the instance row: the list,
// the command buttons, the sheet with one tab per sort order, Close and Help.
#include <string>

#include "maintenance/browse.h"
#include "maintenance/quick_window.h"

namespace {

rt::ControlDef list(const BrowseInstance& instance, rt::ListSource* rows) {
  rt::ControlDef d;
  d.kind = rt::Kind::List;
  d.equate = "?BROWSE:1";
  d.text = instance.listFormat;
  d.at = instance.at.list;
  d.message = "Browsing Records";
  d.name = instance.paging.fileRow->name;   // "Customers"
  d.vscroll = true;
  d.from = rows;
  return d;
}

rt::ControlDef sheet(const BrowseInstance& instance) {
  rt::ControlDef d;
  d.kind = rt::Kind::Sheet;
  d.equate = "?CURRENTTAB";
  d.name = "Sort order";
  d.at = instance.at.sheet;
  int number = 2;
  for (const BrowseTab& tab : instance.tabs) {
    rt::ControlDef t;
    t.kind = rt::Kind::Tab;
    t.equate = "?TAB:" + std::to_string(number++);
    t.text = tab.caption;
    d.children.push_back(t);
  }
  return d;
}

}  // namespace

rt::WindowDef BrowseWindow(const BrowseInstance& instance, rt::ListSource* rows, bool selectMode) {
  rt::WindowDef w = QuickWindow(instance.procedure, instance.title, instance.width, instance.height,
                                instance.helpContext);

  rt::ControlDef select = QuickButton("?SELECT:2", "&Select", instance.at.select);
  select.hidden = select.disabled = !selectMode;
  select.isDefault = selectMode;

  w.controls = {list(instance, rows),
                select,
                QuickButton("?INSERT:3", "&Insert", instance.at.insert),
                QuickButton("?CHANGE:3", "&Change", instance.at.change),
                QuickButton("?DELETE:3", "&Delete", instance.at.remove),
                sheet(instance),
                QuickButton("?CLOSE", "Close", instance.at.close),
                QuickHelpButton(instance.at.help)};
  return w;
}
