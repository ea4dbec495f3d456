// The icons a button names: the built-in "print", "exit" and "zoom", a
// picture file, or an icon of the desktop's theme.
#pragma once
#include <QIcon>
#include <string>

namespace rt::qt {

QIcon buttonIcon(const std::string& name);

}  // namespace rt::qt
