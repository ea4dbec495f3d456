// The Qt presenter: the model's calls become widget changes, and the runtime
// threads take their turns from Qt's event loop.
#include "runtime/qt/presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>

#include "runtime/change_watch.h"
#include "runtime/page.h"
#include "runtime/qt/accessibility.h"
#include "runtime/qt/control_views.h"
#include "runtime/qt/dialogs.h"
#include "runtime/qt/help_window.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {

// Qt sees the access letters of the frame's menu and of every child window as
// shortcuts of one window, and hands a letter they share to each in turn; the
// router gives it to the active child window first, then to the frame's menu.
class AccessLetterRouter : public QObject {
 public:
  explicit AccessLetterRouter(QtPresenter& p) : p_(p) {}
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    return p_.routeAccessLetter(receiver, static_cast<QShortcutEvent*>(event)->key());
  }
 private:
  QtPresenter& p_;
};

QtPresenter::QtPresenter() : router_(std::make_unique<AccessLetterRouter>(*this)) {
  lastRun_.start();
  if (qApp) qApp->installEventFilter(router_.get());
  changeChecks_ = new QTimer(&context_);
  changeChecks_->setInterval(static_cast<int>(ChangeCheckInterval.count()));
  QObject::connect(changeChecks_, &QTimer::timeout, &context_, [this] {
    if (!shuttingDown_ && !programEnded()) checkFileChanges();
  });
  installAccessibility();
}

bool QtPresenter::routeAccessLetter(QObject* receiver, const QKeySequence& key) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (shuttingDown_ || !widget || !frame_ || !frame_->topWidget() || widget->window() != frame_->topWidget())
    return false;
  if (key.count() != 1 || !(key[0].keyboardModifiers() & Qt::AltModifier)) return false;
  if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QMenuBar*>(widget))
    return false;
  QMdiSubWindow* active = frame_->area() ? frame_->area()->activeSubWindow() : nullptr;
  if (WindowView* child = viewOfSubWindow(active); child && child->takeAccessLetter(key)) return true;
  frame_->takeAccessLetter(key);
  return true;   // nothing of a window in the background answers
}

QtPresenter::~QtPresenter() { shutdown(); }

WindowView* QtPresenter::viewOf(const Window& window) const {
  for (WindowView* v : views_)
    if (&v->window() == &window) return v;
  return nullptr;
}

WindowView* QtPresenter::viewOfSubWindow(const QWidget* subWindow) const {
  if (!subWindow) return nullptr;
  for (WindowView* v : views_)
    if (v->subWindow() == subWindow) return v;
  return nullptr;
}

void QtPresenter::windowOpened(Window& window) {
  if (shuttingDown_ || viewOf(window)) return;
  Applying applying(*this);
  const WindowDef& def = window.definition();
  QMdiArea* area = (!def.frame && def.mdi && frame_) ? frame_->area() : nullptr;
  auto* view = new WindowView(*this, window, area);
  views_.push_back(view);
  window.view = view;
  if (def.frame && !frame_) frame_ = view;
  else focused_ = view;   // opening gave it the focus
}

void QtPresenter::activated(WindowView* view) {
  if (!view || view == focused_ || shuttingDown_) return;
  focused_ = view;
  QTimer::singleShot(0, view, [view] { view->report([](Window& w) { w.userFocus(0); }); });
}

void QtPresenter::forget(WindowView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  if (frame_ == view) frame_ = nullptr;
  if (focused_ == view) focused_ = nullptr;
}

void QtPresenter::windowClosed(Window& window) {
  WindowView* view = viewOf(window);
  if (!view) return;
  Applying applying(*this);
  if (view == frame_) {
    // The frame's area holds the child windows: they go first, and the model's
    // later news of them finds no view.
    std::vector<WindowView*> children;
    for (WindowView* v : views_)
      if (v->subWindow()) children.push_back(v);
    for (WindowView* child : children) {
      forget(child);
      if (child->window().view == child) child->window().view = nullptr;
      delete child;
    }
  }
  forget(view);
  if (window.view == view) window.view = nullptr;
  delete view;
}

void QtPresenter::windowChanged(Window& window) {
  if (WindowView* v = viewOf(window)) {
    Applying applying(*this);
    v->refreshWindow();
  }
}

void QtPresenter::controlChanged(Window& window, int number) {
  if (WindowView* v = viewOf(window)) {
    Applying applying(*this);
    v->refreshControl(number);
  }
}

void QtPresenter::focusChanged(Window& window, int number) {
  if (WindowView* v = viewOf(window)) {
    Applying applying(*this);
    v->focusControl(number);
  }
}

void QtPresenter::standardAction(Window& window, StdAction action) {
  if (WindowView* v = viewOf(window)) v->standardAction(action);
}

QWidget* QtPresenter::dialogParent(ThreadId thread) const {
  const auto& open = openWindows();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if ((*it)->thread() != thread) continue;
    if (WindowView* v = viewOf(**it); v && v->topWidget()) return v->topWidget()->window();
  }
  return frame_ ? frame_->topWidget() : nullptr;
}

// The dialog is built after the turn, from the event loop: not on the asking
// thread's stack, and only if it still waits by then.
void QtPresenter::ask(PendingDialog& dialog) {
  if (shuttingDown_) return;
  PendingDialog* d = &dialog;
  QTimer::singleShot(0, &context_, [this, d] {
    const auto& waiting = pendingDialogs();
    if (shuttingDown_ || std::find(waiting.begin(), waiting.end(), d) == waiting.end() || d->answered) return;
    if (QWidget* shown = showDialog(*this, *d, dialogParent(d->thread))) dialogs_.emplace_back(shown);
    dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), nullptr), dialogs_.end());
  });
}

void QtPresenter::answer(PendingDialog* dialog, int code, const std::string& chosen) {
  if (shuttingDown_) return;
  const auto& waiting = pendingDialogs();
  if (std::find(waiting.begin(), waiting.end(), dialog) != waiting.end() && !dialog->answered)
    dialog->answer(code, chosen);
  wake();
}

Rect QtPresenter::imageSize(Window& window, int number) {
  const WindowView* view = viewOf(window);
  const Control* c = window.control(number);
  if (!view || !c) return {};
  const PageSize page = pageSize(c->use.bound() && !c->shown.empty() ? c->shown : c->text);
  if (!page.valid()) return {};
  auto pixels = [](int thousandths) { return static_cast<int>((thousandths * 96LL + 500) / 1000); };
  return {0, 0, view->units().unitsX(pixels(page.width)), view->units().unitsY(pixels(page.height))};
}

void QtPresenter::inputRefused(Window& window, int number, const std::string& hint) {
  WindowView* view = viewOf(window);
  if (!view) return;
  view->showRefusal(number, QString::fromStdString(hint));
}

void QtPresenter::beep() { QApplication::beep(); }

void QtPresenter::cursorChanged(Cursor cursor) {
  if (cursor == Cursor::Busy && busy_ == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = 1;
  } else if (cursor == Cursor::Normal && busy_ > 0) {
    QApplication::restoreOverrideCursor();
    busy_ = 0;
  }
}

// The halt itself has written its text to the error output; nothing is shown
// that would wait for the user, since the program ends now.
void QtPresenter::halted(std::string_view) {}

// Never runs the threads here: this is called from inside them.
void QtPresenter::wake() {
  if (scheduled_ || shuttingDown_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(&context_, [this] { runTurn(); }, Qt::QueuedConnection);
}

void QtPresenter::runTurn() {
  scheduled_ = false;
  if (shuttingDown_) return;
  if (runThreads()) lastRun_.restart();
  // Files are looked at only while a live list shows one: an idle program
  // is not woken four times a second for nothing.
  if (anyChangeWatches() && !programEnded()) {
    if (!changeChecks_->isActive()) changeChecks_->start();
  } else {
    changeChecks_->stop();
  }
  // The waits begun or ended in this turn: what wakes the threads next.
  if (programEnded())
    waits_.stop();
  else
    waits_.arm();
  if (programEnded() && !endedReported_) {
    endedReported_ = true;
    if (ended_) ended_();
  }
}

bool QtPresenter::looksAtLiveLists() const { return changeChecks_->isActive(); }

bool QtPresenter::settled(qint64 quietMs) const { return !scheduled_ && lastRun_.elapsed() >= quietMs; }

void QtPresenter::shutdown() {
  if (shuttingDown_) return;
  shuttingDown_ = true;
  waits_.stop();
  closeHelp();
  for (auto& d : dialogs_) delete d.data();
  dialogs_.clear();
  // Child windows first: the frame's area holds them.
  std::vector<WindowView*> views = views_;
  std::stable_partition(views.begin(), views.end(), [](WindowView* v) { return !v->isFrame(); });
  for (WindowView* v : views) {
    forget(v);
    if (v->window().view == v) v->window().view = nullptr;
    delete v;
  }
  if (busy_ > 0) QApplication::restoreOverrideCursor();
  busy_ = 0;
}

}  // namespace rt::qt
