// A desktop of the test's own for the real program: an X server (Xvfb, its
// display number chosen by the server, so tests side by side never share
// one), a window manager (openbox, as on any desktop: it gives new windows the
// focus), the test process's private session bus, and on it an accessibility
// bus (at-spi-bus-launcher) with the screen-reader flag set, as a screen
// reader sets it when it starts. Everything ends with the session.
#pragma once
#include <QProcess>
#include <QString>

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

namespace a11y {

class DesktopSession {
 public:
  DesktopSession() = default;
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // False with the reason when a part is not installed.
  static bool installed(std::string& why);
  // False with the reason when a part does not start.
  bool start(std::string& why);
  // Starts the program in the current folder on this desktop, HOME there too.
  bool startProgram(const QString& path, std::string& why);
  // What the program wrote to its error output so far.
  std::string programErrors();

  // Orca, the desktop's screen reader, without speech (what it would say goes
  // to `debugFile`, line by line as it says it); started before the program,
  // as a user has it.
  bool startScreenReader(const QString& debugFile, std::string& why);
  // Ends it the way it expects (SIGTERM), so its debug file is complete.
  void endScreenReader();

 private:
  // Started, and sent `endSignal` when the test process ends.
  QProcess* spawn(const QString& program, const QStringList& arguments, int endSignal = SIGTERM);
  std::vector<std::unique_ptr<QProcess>> processes_;
  QProcess* program_ = nullptr;
  // Whether a PID namespace of Orca's own can be made here.
  static bool ownPidNamespace();
  QProcess* reader_ = nullptr;
  bool inNamespace_ = false;   // reader_ is unshare, Orca its child
};

}  // namespace a11y
