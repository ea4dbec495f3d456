// A window's section of the manual.
#include "runtime/help_section.h"

namespace rt {

std::string helpSection(const WindowDef& window) {
  if (!window.helpContext.empty()) return window.helpContext;
  return window.structure.substr(0, window.structure.find('$'));
}

}  // namespace rt
