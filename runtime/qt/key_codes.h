// Qt key events as the runtime's key codes: the virtual key plus Shift
// 0x100, Ctrl 0x200 and Alt 0x400.
#pragma once
#include <QKeyEvent>
#include <string>

namespace rt::qt {

// 0 for keys the runtime has no code for (modifier keys alone).
int keyCodeOf(const QKeyEvent& event);
// The character the key types, empty for none.
std::string keyCharOf(const QKeyEvent& event);

}  // namespace rt::qt
