// Creates the Qt application object once per process. With no display at all
// (and no platform chosen) it draws offscreen rather than failing.
#include "runtime/platform.h"

#include <QApplication>

#include <cstdlib>

namespace rt {

void initPlatform(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace rt
