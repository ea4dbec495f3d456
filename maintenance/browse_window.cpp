// The browse window's definition, built from the instance row: the list,
// the command buttons, the sheet with one tab per sort order, Close and Help.
#include <string>

#include "maintenance/browse.h"

namespace {

rt::ControlDef button(const char* equate, const char* text, rt::Rect at) {
  rt::ControlDef d;
  d.kind = rt::Kind::Button;
  d.equate = equate;
  d.text = text;
  d.at = at;
  return d;
}

rt::ControlDef list(const BrowseInstance& instance, rt::ListSource* rows) {
  rt::ControlDef d;
  d.kind = rt::Kind::List;
  d.equate = "?BROWSE:1";
  d.text = instance.listFormat;
  d.at = instance.at.list;
  d.message = "Browsing Records";
  d.vscroll = true;
  d.from = rows;
  return d;
}

rt::ControlDef sheet(const BrowseInstance& instance) {
  rt::ControlDef d;
  d.kind = rt::Kind::Sheet;
  d.equate = "?CURRENTTAB";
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
  rt::WindowDef w;
  w.structure = std::string(instance.procedure) + "$QUICKWINDOW";
  w.title = instance.title;
  w.at = {-1, -1, instance.width, instance.height};
  w.resizable = true;
  w.helpContext = instance.helpContext;

  rt::ControlDef select = button("?SELECT:2", "&Select", instance.at.select);
  select.hidden = select.disabled = !selectMode;
  select.isDefault = selectMode;
  rt::ControlDef help = button("?HELP", "Help", instance.at.help);
  help.action = rt::StdAction::Help;

  w.controls = {list(instance, rows),
                select,
                button("?INSERT:3", "&Insert", instance.at.insert),
                button("?CHANGE:3", "&Change", instance.at.change),
                button("?DELETE:3", "&Delete", instance.at.remove),
                sheet(instance),
                button("?CLOSE", "Close", instance.at.close),
                help};
  return w;
}
