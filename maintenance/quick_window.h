// What the generated windows of the browses and the update forms
// ("<procedure>$QUICKWINDOW") have in common: the window itself (resizable,
// placed by the presenter, with its help context) and its buttons, Help
// carrying the standard help action.
#pragma once
#include <string>
#include <vector>

#include "runtime/window.h"

inline rt::WindowDef QuickWindow(const char* procedure, const char* title, int width, int height,
                                 const char* helpContext) {
  rt::WindowDef w;
  w.structure = std::string(procedure) + "$QUICKWINDOW";
  w.title = title;
  w.at = {-1, -1, width, height};
  w.resizable = true;
  w.helpContext = helpContext;
  return w;
}

inline rt::ControlDef QuickButton(const char* equate, const char* text, rt::Rect at) {
  return rt::ControlDef{.kind = rt::Kind::Button, .equate = equate, .text = text, .at = at};
}

inline rt::ControlDef QuickHelpButton(rt::Rect at) {
  rt::ControlDef help = QuickButton("?HELP", "Help", at);
  help.action = rt::StdAction::Help;
  return help;
}

// The same, made in place at the end of `controls`.
inline rt::ControlDef& AddQuickButton(std::vector<rt::ControlDef>& controls, const char* equate, const char* text,
                                      rt::Rect at) {
  rt::ControlDef& d = controls.emplace_back();
  d.kind = rt::Kind::Button;
  d.equate = equate;
  d.text = text;
  d.at = at;
  return d;
}

inline rt::ControlDef& AddQuickHelpButton(std::vector<rt::ControlDef>& controls, rt::Rect at) {
  rt::ControlDef& help = AddQuickButton(controls, "?HELP", "Help", at);
  help.action = rt::StdAction::Help;
  return help;
}
