// The update form's window, built from the instance row: a sheet with one
// tab holding a prompt and an entry per field, each entry bound to its field
// of the calling thread's record buffer; then OK, Cancel and Help.
#include <cassert>
#include <string>

#include "common/table_names.h"
#include "maintenance/quick_window.h"
#include "maintenance/update_form.h"

// Turns an instance row into a window definition, with the field names looked up beforehand.
// ResolveFormFields finds the index of each field and of the key's field, and UpdateFormWindow
// uses these to bind the entries, so both calls need the same row. The running form finds its
// controls again through the same equate functions that named them here.
std::string EntryEquate(const UpdateFormInstance& instance, const FormField& field) {
  return "?" + instance.file().desc().prefix + ":" + field.field;
}

FormFieldIndexes ResolveFormFields(const UpdateFormInstance& instance) {
  const rt::FileDesc& desc = instance.file().desc();
  FormFieldIndexes out;
  for (const FormField& f : instance.fields) out.fields.push_back(FieldIndexOf(desc, instance.procedure, f.field));
  // The number's index comes from the primary key, not from the list, so the assert below can hold
  // the two against each other; a build with NDEBUG drops that check.
  out.number = KeyOf(desc, instance.procedure, instance.fileRow->primaryKey).field;
  assert(!out.fields.empty() && out.fields.front() == out.number && "the form's first field is its number");
  return out;
}

std::string PromptEquate(const UpdateFormInstance& instance, const FormField& field) {
  return EntryEquate(instance, field) + ":PROMPT";
}

namespace {

rt::ControlDef generalTab(const UpdateFormInstance& instance, const FormFieldIndexes& resolved) {
  const rt::FileDesc& desc = instance.file().desc();
  rt::ControlDef tab;
  tab.kind = rt::Kind::Tab;
  tab.equate = "?TAB:1";
  tab.text = "General";
  for (std::size_t i = 0; i < instance.fields.size(); ++i) {
    const FormField& f = instance.fields[i];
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
    // One index serves both lists because ResolveFormFields fills its list in the instance's
    // order.
    entry.use = desc.field(instance.file().record(), resolved.fields[i]);
    tab.children.push_back(prompt);
    tab.children.push_back(entry);
  }
  return tab;
}

}  // namespace

rt::WindowDef UpdateFormWindow(const UpdateFormInstance& instance, const FormFieldIndexes& resolved) {
  rt::WindowDef w = QuickWindow(instance.procedure, instance.windowTitle, instance.width, instance.height,
                                instance.helpContext);

  rt::ControlDef sheet;
  sheet.kind = rt::Kind::Sheet;
  // The form's ControlEvent looks up "?CURRENTTAB", "?OK" and "?CANCEL" by these exact names, so a
  // rename must be made in both places.
  sheet.equate = "?CURRENTTAB";
  sheet.name = std::string(instance.fileRow->name) + " record";
  sheet.at = instance.sheet;
  sheet.children.push_back(generalTab(instance, resolved));

  rt::ControlDef ok = QuickButton("?OK", "OK", instance.ok);
  ok.isDefault = true;
  // The list takes copies of the sheet and the OK button, so both must be complete by now.
  w.controls = {sheet, ok, QuickButton("?CANCEL", "Cancel", instance.cancel), QuickHelpButton(instance.help)};
  return w;
}
