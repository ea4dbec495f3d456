// The browse window's definition, built from the instance row: the list,
// the command buttons, the sheet with one tab per sort order, Close and Help.
// The definition is built once per instance and mode and shared by every
// window opened from it.
#include <string>
#include <vector>

#include "maintenance/browse.h"
#include "maintenance/quick_window.h"

namespace {

void addList(std::vector<rt::ControlDef>& controls, const BrowseInstance& instance) {
  rt::ControlDef& d = controls.emplace_back();
  d.kind = rt::Kind::List;
  d.equate = "?BROWSE:1";
  d.text = instance.listFormat;
  d.at = instance.at.list;
  d.message = "Browsing Records";
  d.name = instance.paging.fileRow->name;   // "Customers"
  d.vscroll = true;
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

rt::WindowDef defineWindow(const BrowseInstance& instance, bool selectMode) {
  rt::WindowDef w = QuickWindow(instance.procedure, instance.title, instance.width, instance.height,
                                instance.helpContext);

  std::vector<rt::ControlDef>& c = w.controls;
  c.reserve(8);
  addList(c, instance);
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

}  // namespace

const std::shared_ptr<const rt::WindowDef>& BrowseWindow(const BrowseInstance& instance, bool selectMode) {
  std::shared_ptr<const rt::WindowDef>& kept = selectMode ? instance.selectWindow : instance.browseWindow;
  if (!kept) kept = std::make_shared<const rt::WindowDef>(defineWindow(instance, selectMode));
  return kept;
}
