// The Qt presenter: one view per open window of the model, the dialogs the
// runtime asks for, and the turns of the runtime threads, which it runs from
// Qt's event loop whenever they can run (never from inside one of them).
//
// The model calls the presenter from runtime threads; while the presenter
// shows the model's own changes it is "applying" them, and the widgets' signals
// caused by that are not taken for user input.
#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "runtime/detail/pending_dialog.h"
#include "runtime/qt/wait_watcher.h"
#include "runtime/window.h"

namespace rt::qt {

class WindowView;

class QtPresenter : public rt::Presenter {
 public:
  QtPresenter();
  ~QtPresenter() override;

  void windowOpened(Window& window) override;
  void windowClosed(Window& window) override;
  void windowChanged(Window& window) override;
  void controlChanged(Window& window, int number) override;
  void focusChanged(Window& window, int number) override;
  void standardAction(Window& window, StdAction action) override;
  void ask(PendingDialog& dialog) override;
  void beep() override;
  void cursorChanged(Cursor cursor) override;
  void halted(std::string_view text) override;
  void wake() override;
  // A stored report page at 96 dots an inch in its window's dialog units, so
  // a page shown at 100% measures its size on the screen.
  Rect imageSize(Window& window, int number) override;
  // Says what a refused entry takes in the status bar and in a tip beside it.
  void inputRefused(Window& window, int number, const std::string& hint) override;

  // True while the model's own changes are being shown, or the program is over:
  // widget signals are then no user input.
  bool applying() const { return applying_ > 0 || shuttingDown_ || programEnded(); }
  WindowView* frame() const { return frame_; }
  WindowView* viewOf(const Window& window) const;
  WindowView* viewOfSubWindow(const QWidget* subWindow) const;
  // Lives as long as the presenter: queued work that must not outlive it.
  QObject* context() { return &context_; }
  // The window a dialog of `thread` belongs over: its newest window, else the frame.
  QWidget* dialogParent(ThreadId thread) const;
  // Answers a dialog if it still waits; then the threads run.
  void answer(PendingDialog* dialog, int code, const std::string& chosen = {});

  // A window became the active one. When it is not the window the model last
  // gave the focus (by opening it, or through this), it gains the focus.
  void activated(WindowView* view);

  // Runs when the program has ended (after the turn in which it ended).
  void setEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }
  // No turn is due and none ran for `quietMs`.
  bool settled(qint64 quietMs) const;
  bool looksAtLiveLists() const;
  // Ends every view and dialog; the presenter then ignores the model.
  void shutdown();

  class Applying {
   public:
    explicit Applying(QtPresenter& p) : p_(p) { ++p_.applying_; }
    ~Applying() { --p_.applying_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;
   private:
    QtPresenter& p_;
  };

 private:
  void runTurn();
  bool routeAccessLetter(QObject* receiver, const QKeySequence& key);
  friend class AccessLetterRouter;
  void forget(WindowView* view);

  QObject context_;
  std::unique_ptr<QObject> router_;
  int applying_ = 0;
  bool scheduled_ = false;
  bool shuttingDown_ = false;
  int busy_ = 0;
  WindowView* frame_ = nullptr;
  WindowView* focused_ = nullptr;
  std::vector<WindowView*> views_;
  std::vector<QPointer<QWidget>> dialogs_;
  std::function<void()> ended_;
  bool endedReported_ = false;
  QElapsedTimer lastRun_;
  // Looks at the files of live lists (runtime/change_watch.h), while any is shown.
  QTimer* changeChecks_ = nullptr;
  // Declared last: its wake calls reach the members above.
  WaitWatcher waits_{[this] { wake(); }};
};

}  // namespace rt::qt
