// Names written in a procedure's instance table (fields, keys, control
// equates), resolved once when the table is loaded. A name that does not
// resolve is a fault of the program, not of the office's data: the program
// stops at once with a halt text naming the table and the name, before
// anything is read or shown with it.
#pragma once
#include <string>
#include <string_view>

#include "runtime/record_layout.h"
#include "runtime/window.h"

// Exit code of a program stopped by a table that names what does not exist.
inline constexpr int BadTableExitCode = 3;

// The index of `field` in `file`'s record.
int FieldIndexOf(const rt::FileDesc& file, std::string_view table, const std::string& field);
// The key `key` of `file`.
const rt::KeyDesc& KeyOf(const rt::FileDesc& file, std::string_view table, const std::string& key);
// The number of the control with `equate` in `window`.
int ControlOf(const rt::Window& window, std::string_view table, const std::string& equate);

// Stops the program: "<table> names <what> <name>, which <where> does not have."
[[noreturn]] void HaltOnBadName(std::string_view table, std::string_view what, std::string_view name,
                                std::string_view where);
