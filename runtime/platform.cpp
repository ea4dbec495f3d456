// Creates the Qt application object once per process.
#include "runtime/platform.h"

#include <QApplication>

namespace rt {

void initPlatform(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace rt
