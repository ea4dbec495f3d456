// Starting the program under Qt, and the presenter for tests that bring their
// own Qt application.
#include "runtime/qt/application.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "runtime/qt/presenter.h"
#include "runtime/qt/screenshot.h"

namespace rt::qt {
namespace {

// What the runtime talks to once the Qt presenter has gone: nothing shows.
class Gone : public Presenter {
 public:
  void windowOpened(Window&) override {}
  void windowClosed(Window&) override {}
  void windowChanged(Window&) override {}
  void controlChanged(Window&, int) override {}
  void focusChanged(Window&, int) override {}
  void standardAction(Window&, StdAction) override {}
  void ask(PendingDialog&) override {}
  void beep() override {}
  void cursorChanged(Cursor) override {}
  void halted(std::string_view) override {}
  void wake() override {}
};

Gone& gone() {
  static Gone g;
  return g;
}

std::unique_ptr<QtPresenter>& installed() {
  static std::unique_ptr<QtPresenter> p;
  return p;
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
  setPresenter(&gone());
  installed().reset();
}

int runApplication(int argc, char** argv, Procedure main) {
  std::unique_ptr<QApplication> own;
  if (!QApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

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
  setPresenter(&gone());
  resetThreads();   // what the threads left behind is released now
  presenter.reset();
  return code;
}

}  // namespace rt::qt
