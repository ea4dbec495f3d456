// Where the manual (share/zentil/manual.html) tells about a window: the
// window's help context when its definition names one ("ViewCustomers"),
// else its procedure, the part of its structure name before "$"
// ("ABOUT$WINDOW" → "ABOUT"). Each is an anchor of the manual.
#pragma once
#include <string>

#include "runtime/window.h"

namespace rt {

std::string helpSection(const WindowDef& window);

// The manual's file: share/zentil/manual.html as rt::shippedFile finds it.
inline constexpr const char* ManualFile = "zentil/manual.html";

}  // namespace rt
