// Resolving the names of instance tables, and the halt when one is missing.
#include "common/table_names.h"

#include <cstdlib>

#include "runtime/dialog.h"

void HaltOnBadName(std::string_view table, std::string_view what, std::string_view name, std::string_view where) {
  std::string text = std::string(table) + " names " + std::string(what) + " " + std::string(name) + ", which " +
                     std::string(where) + " does not have.";
  rt::halt(BadTableExitCode, text);
  // Outside a runtime thread the halt returns; nothing may go on with the name.
  std::abort();
}

int FieldIndexOf(const rt::FileDesc& file, std::string_view table, const std::string& field) {
  int i = file.fieldIndex(field);
  if (i < 0) HaltOnBadName(table, "the field", field, file.label);
  return i;
}

const rt::KeyDesc& KeyOf(const rt::FileDesc& file, std::string_view table, const std::string& key) {
  const rt::KeyDesc* k = file.key(key);
  if (!k) HaltOnBadName(table, "the key", key, file.label);
  return *k;
}

int ControlOf(const rt::Window& window, std::string_view table, const std::string& equate) {
  int n = window.number(equate);
  if (n == 0) HaltOnBadName(table, "the control", equate, "its window");
  return n;
}
