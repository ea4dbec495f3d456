// Starting the program under Qt, and the presenter for tests that bring their
// own Qt application.
#include "runtime/qt/application.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <memory>

#include "runtime/qt/frame_memory.h"
#include "runtime/qt/presenter.h"
#include "runtime/qt/screenshot.h"
#include "runtime/shipped_files.h"

namespace rt::qt {
namespace {

std::unique_ptr<QtPresenter>& installed() {
  static std::unique_ptr<QtPresenter> p;
  return p;
}

// The program's icon from the desktop's icon theme, else the shipped picture;
// the desktop entry of that name tells the desktop which program this is.
void setProgramIdentity() {
  const QString id = QStringLiteral("org.zentil.Zentil");
  QGuiApplication::setDesktopFileName(id);
  QIcon shipped;
  if (const std::string svg = shippedFile("icons/hicolor/scalable/apps/org.zentil.Zentil.svg"); !svg.empty())
    shipped = QIcon(QString::fromStdString(svg));
  QApplication::setWindowIcon(QIcon::fromTheme(id, shipped));
}

}  // namespace

void install() {
  if (installed()) return;
  installed() = std::make_unique<QtPresenter>();
  setPresenter(installed().get());
}

void uninstall() {
  if (!installed()) return;
  installed()->shutdown();
  setPresenter(nullptr);   // the model's own do-nothing presenter
  installed().reset();
}

bool looksAtLiveLists() { return installed() && installed()->looksAtLiveLists(); }

int runApplication(int argc, char** argv, Procedure main) {
  std::unique_ptr<QApplication> own;
  if (!QApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  setProgramIdentity();
  setFrameMemory(true);

  auto presenter = std::make_unique<QtPresenter>();
  setPresenter(presenter.get());
  presenter->setEndedHandler([] { QCoreApplication::exit(0); });

  std::unique_ptr<Screenshot> screenshot;
  if (const char* path = std::getenv("ZENTIL_SCREENSHOT"); path && *path)
    screenshot = std::make_unique<Screenshot>(*presenter, QString::fromLocal8Bit(path));

  beginProgram(main);
  presenter->wake();
  QApplication::exec();

  const int code = exitCode();
  screenshot.reset();
  presenter->shutdown();
  setPresenter(nullptr);   // the model's own do-nothing presenter
  resetThreads();   // what the threads left behind is released now
  presenter.reset();
  return code;
}

}  // namespace rt::qt
