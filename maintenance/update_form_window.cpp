// The update form's window, built from the instance row: a sheet with one
// tab holding a prompt and an entry per field, each entry bound to its field
// of the calling thread's record buffer; then OK, Cancel and Help.
#include <string>

#include "maintenance/update_form.h"

std::string EntryEquate(const UpdateFormInstance& instance, const FormField& field) {
  return "?" + instance.file->desc().prefix + ":" + field.field;
}

std::string PromptEquate(const UpdateFormInstance& instance, const FormField& field) {
  return EntryEquate(instance, field) + ":PROMPT";
}

namespace {

rt::ControlDef button(const char* equate, const char* text, rt::Rect at) {
  rt::ControlDef d;
  d.kind = rt::Kind::Button;
  d.equate = equate;
  d.text = text;
  d.at = at;
  return d;
}

rt::ControlDef generalTab(const UpdateFormInstance& instance) {
  const rt::FileDesc& desc = instance.file->desc();
  rt::ControlDef tab;
  tab.kind = rt::Kind::Tab;
  tab.equate = "?TAB:1";
  tab.text = "General";
  for (const FormField& f : instance.fields) {
    rt::ControlDef prompt;
    prompt.kind = rt::Kind::Prompt;
    prompt.equate = PromptEquate(instance, f);
    prompt.text = f.prompt;
    prompt.at = f.promptAt;
    rt::ControlDef entry;
    entry.kind = rt::Kind::Entry;
    entry.equate = EntryEquate(instance, f);
    entry.picture = f.picture;
    entry.at = f.entryAt;
    entry.use = desc.field(instance.file->record(), desc.fieldIndex(f.field));
    tab.children.push_back(prompt);
    tab.children.push_back(entry);
  }
  return tab;
}

}  // namespace

rt::WindowDef UpdateFormWindow(const UpdateFormInstance& instance) {
  rt::WindowDef w;
  w.structure = std::string(instance.procedure) + "$QUICKWINDOW";
  w.title = instance.windowTitle;
  w.at = {-1, -1, instance.width, instance.height};
  w.resizable = true;
  w.helpContext = instance.helpContext;

  rt::ControlDef sheet;
  sheet.kind = rt::Kind::Sheet;
  sheet.equate = "?CURRENTTAB";
  sheet.at = instance.sheet;
  sheet.children.push_back(generalTab(instance));

  rt::ControlDef ok = button("?OK", "OK", instance.ok);
  ok.isDefault = true;
  rt::ControlDef help = button("?HELP", "Help", instance.help);
  help.action = rt::StdAction::Help;
  w.controls = {sheet, ok, button("?CANCEL", "Cancel", instance.cancel), help};
  return w;
}
