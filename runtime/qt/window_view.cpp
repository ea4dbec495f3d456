// Building a window's widgets from the model and keeping them in step with it.
#include "runtime/qt/window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTimer>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>

#include "runtime/dialog.h"
#include "runtime/qt/accessibility.h"
#include "runtime/qt/control_kinds.h"
#include "runtime/qt/control_views.h"
#include "runtime/qt/frame_memory.h"
#include "runtime/qt/help_window.h"
#include "runtime/qt/key_codes.h"
#include "runtime/qt/menu_bar_view.h"
#include "runtime/qt/presenter.h"

namespace rt::qt {
namespace {

// The client area of a window: its controls are placed on it in dialog units.
class Canvas : public QWidget {
 public:
  explicit Canvas(QWidget* parent = nullptr) : QWidget(parent) {}
  void setHint(QSize hint) {
    hint_ = hint;
    updateGeometry();
  }
  QSize sizeHint() const override { return hint_; }

 private:
  QSize hint_{200, 100};
};

// Closing from the title bar asks the model, which decides.
class FrameWindow : public QMainWindow {
 public:
  explicit FrameWindow(std::function<void()> onClose) : onClose_(std::move(onClose)) {}
 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose_();
  }
 private:
  std::function<void()> onClose_;
};

class ChildWindow : public QMdiSubWindow {
 public:
  explicit ChildWindow(std::function<void()> onClose) : onClose_(std::move(onClose)) {}
 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    onClose_();
  }
 private:
  std::function<void()> onClose_;
};

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

WindowView::WindowView(QtPresenter& presenter, Window& window, QMdiArea* area)
    : presenter_(presenter), window_(window), font_(mappedFont(window.definition().font)),
      units_(font_), parentArea_(area) {
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    if (reporting()) window_.timerTick();
  });
  buildHost();
  buildControls();
  refreshWindow();
  if (isFrame() && host_ && frameMemory()) restoreFrame(*host_);
  if (sub_) {
    sub_->show();
  } else if (host_) {
    host_->show();
    if (!isFrame()) host_->activateWindow();
  }
  focusControl(window_.focus());
  // The model learns the size a window defined without one was given.
  const Rect at = window_.geometry();
  if (!isFrame() && (at.w <= 0 || at.h <= 0)) {
    const Rect given{at.x, at.y, units_.unitsX(shownClient_.width()), units_.unitsY(shownClient_.height())};
    shownAt_ = given;
    window_.setGeometry(given);
  }
}

// The widgets go before the control views: a widget that loses the focus as
// it goes (an entry ending its editing) still finds its view, which then
// reports nothing.
WindowView::~WindowView() {
  dying_ = true;   // what the widgets say while they go is not the user's
  if (isFrame() && host_ && host_->isVisible() && frameMemory()) rememberFrame(*host_);
  QWidget* top = topWidget();
  watched_.clear();
  delete top;
  controls_.clear();
  menus_.reset();
}

QWidget* WindowView::topWidget() const {
  if (sub_) return sub_;
  return host_;
}

void WindowView::buildHost() {
  const WindowDef& def = window_.definition();
  auto close = [this] { report([](Window& w) { w.userClose(); }); };
  if (def.frame) {
    host_ = new FrameWindow(close);
    hostObject_ = host_;
    area_ = new QMdiArea(host_);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A child window that closes gives the one made active before it back (a
    // form its browse), not the next one made after it, which wraps round to
    // the first one made (the about window).
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    host_->setCentralWidget(area_);
    QObject::connect(area_, &QMdiArea::subWindowActivated, area_, [this](QMdiSubWindow* sub) {
      if (WindowView* v = presenter_.viewOfSubWindow(sub)) {
        presenter_.activated(v);
        QTimer::singleShot(0, v, [v] { v->takeLaterFocus(); });   // once Qt's activation has settled
      }
      announceActiveChild();
    });
    // The frame coming back from another program, and a child that became
    // active while the frame was not.
    host_->installEventFilter(this);
  } else if (parentArea_) {
    host_ = new QMainWindow;
    hostObject_ = host_;
    sub_ = new ChildWindow(close);
    sub_->setAttribute(Qt::WA_DeleteOnClose, false);
    sub_->setWidget(host_);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowMinimizeButtonHint;
    if (def.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (def.maximizeBox || def.resizable) flags |= Qt::WindowMaximizeButtonHint;
    sub_->setWindowFlags(flags);
    const QIcon program = QApplication::windowIcon();
    sub_->setWindowIcon(program.isNull() ? sub_->style()->standardIcon(QStyle::SP_FileIcon) : program);
    parentArea_->addSubWindow(sub_);
    sub_->installEventFilter(this);   // Esc on the window itself
  } else {
    // A window of its own stays over the frame, when there is one.
    host_ = new FrameWindow(close);
    hostObject_ = host_;
    if (WindowView* frame = presenter_.frame(); frame && frame->topWidget())
      host_->setParent(frame->topWidget(), Qt::Dialog);
    host_->installEventFilter(this);   // activation of a window of its own
  }
  host_->setFont(font_);
  if (!def.frame) {
    auto* canvas = new Canvas;
    canvas_ = canvas;
    host_->setCentralWidget(canvas_);
    canvas_->installEventFilter(this);
  }
  if (!def.menu.empty()) menus_ = std::make_unique<MenuBarView>(*this, host_->menuBar());
  if (!sub_) addHelpKey(*this);   // F1; the frame's serves its child windows

  // The tool bar holds the controls marked for it, placed as in the window.
  int toolW = 0, toolH = 0;
  for (const Control& c : window_.controls()) {
    if (c.number <= 0 || !c.def->toolbar) continue;
    toolW = std::max(toolW, c.at.x + std::max(c.at.w, 10));
    toolH = std::max(toolH, c.at.y + std::max(c.at.h, 10));
  }
  if (toolH > 0) {
    QToolBar* bar = host_->addToolBar(QString());
    toolBar_ = bar;
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* tools = new Canvas;
    tools->setHint(QSize(units_.x(toolW + 2), units_.y(toolH + 2)));
    tools->setMinimumSize(tools->sizeHint());
    toolCanvas_ = tools;
    bar->addWidget(toolCanvas_);
  }
  if (def.frame || def.statusBar) {
    std::vector<int> zones = def.statusZones;
    if (zones.empty()) zones.push_back(-1);
    setStatusZones(zones);
  }
}

void WindowView::setStatusZones(const std::vector<int>& widths) {
  QStatusBar* bar = host_->statusBar();
  for (QLabel* z : zones_) delete z;
  zones_.clear();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    auto* label = new QLabel(bar);
    label->setTextFormat(Qt::PlainText);
    if (widths[i] > 0) label->setMinimumWidth(units_.x(widths[i]));
    // Zone 1 gives way to the hints of menus and controls; the others stay.
    if (i == 0) bar->addWidget(label, 1);
    else bar->addPermanentWidget(label, widths[i] > 0 ? 0 : 1);
    zones_.push_back(label);
  }
}

void WindowView::buildControls() {
  for (const Control& c : window_.controls())
    if (c.number > 0) createControl(c);
  // A second pass: prompts now find the control they label.
  for (auto& [number, view] : controls_)
    if (Control* c = window_.control(number)) view->refresh(*c);
  orderControls();
}

ControlView* WindowView::createControl(const Control& c) {
  QWidget* container = containerFor(c);
  if (!container) return nullptr;
  std::unique_ptr<ControlView> view = makeControlView(*this, c, container);
  if (!view) return nullptr;
  ControlView* v = view.get();
  controls_[c.number] = std::move(view);
  if (QWidget* target = v->focusTarget()) watch(target, c.number);
  return v;
}

void WindowView::watch(QWidget* widget, int number) {
  widget->installEventFilter(this);
  watched_[widget] = number;
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    if (child->focusPolicy() == Qt::NoFocus) continue;
    child->installEventFilter(this);
    watched_[child] = number;
  }
}

void WindowView::watchContainer(QWidget* container) {
  container->installEventFilter(this);
  containers_.emplace_back(container);
}

// Sheets and frames beneath, then the keyboard's way through the controls in
// the order of their numbers.
void WindowView::orderControls() {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
    if (it->second->isBackground()) it->second->widget()->lower();
  QWidget* previous = nullptr;
  for (auto& [number, view] : controls_) {
    QWidget* target = view->focusTarget();
    if (!target || !(target->focusPolicy() & Qt::TabFocus)) continue;
    if (previous) QWidget::setTabOrder(previous, target);
    previous = target;
  }
}

QWidget* WindowView::containerFor(const Control& c) {
  if (c.def->toolbar && toolCanvas_) return toolCanvas_;
  for (int p = c.parent, guard = 0; p > 0 && guard < 64; ++guard) {
    const Control* parent = window_.control(p);
    if (!parent) break;
    if (parent->def->kind == Kind::Tab) {
      if (ControlView* tab = controlView(p)) return tab->widget();
      break;
    }
    p = parent->parent;
  }
  return canvas_;
}

void WindowView::place(ControlView& view, const Control& c) {
  if (view.kind() == Kind::Tab) return;   // a page: its sheet lays it out
  QRect r = units_.rect(c.at);
  if (c.at.w <= 0 || c.at.h <= 0) {
    const QSize fallback = view.defaultSize(c);
    if (c.at.w <= 0) r.setWidth(fallback.width());
    if (c.at.h <= 0) r.setHeight(fallback.height());
  }
  QWidget* w = view.widget();
  QWidget* parent = w->parentWidget();
  // A control on a sheet's page keeps the window's coordinates.
  if (canvas_ && parent && parent != canvas_ && parent != toolCanvas_ && canvas_->isAncestorOf(parent))
    r.translate(-parent->mapTo(canvas_, QPoint(0, 0)));
  if (w->geometry() != r) w->setGeometry(r);
  view.placed();
}

ControlView* WindowView::controlView(int number) const {
  auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second.get();
}

void WindowView::refreshControl(int number) {
  if (!host_) return;
  if (number < 0) {
    if (menus_) menus_->refresh(number);
    return;
  }
  Control* c = window_.control(number);
  ControlView* view = controlView(number);
  if (!c) {   // the control is gone
    if (view) {
      for (auto it = watched_.begin(); it != watched_.end();)
        it = it->second == number ? watched_.erase(it) : std::next(it);
      delete view->widget();   // before its view, which its last signals reach
      controls_.erase(number);
    }
    return;
  }
  if (!view) {
    view = createControl(*c);
    if (!view) return;
    view->refresh(*c);
    orderControls();
    return;
  }
  view->refresh(*c);
}

void WindowView::refreshWindow() {
  if (!host_) return;
  const std::string& title = window_.title();
  if (title != shownTitle_) {
    shownTitle_ = title;
    const QString t = QString::fromStdString(title);
    topWidget()->setWindowTitle(t);
    // The window's frame, the window inside a child's frame and its tool bar are named by the title.
    topWidget()->setAccessibleName(t);
    host_->setAccessibleName(t);
    if (toolBar_) toolBar_->setAccessibleName(t + " tools");
  }
  applyGeometry();
  for (std::size_t i = 0; i < zones_.size(); ++i) {
    std::string text = window_.statusText(static_cast<int>(i) + 1);
    if (i == 0 && text.empty()) text = hint_;
    const QString t = QString::fromStdString(text);
    if (zones_[i]->text() != t) zones_[i]->setText(t);
  }
  applyTimer();
}

void WindowView::applyGeometry() {
  const WindowDef& def = window_.definition();
  const Rect at = window_.geometry();
  const Rect shown = shownAt_;
  if (at == shown && minShown_ == QSize(window_.minimumWidth(), window_.minimumHeight())) return;
  shownAt_ = at;
  minShown_ = QSize(window_.minimumWidth(), window_.minimumHeight());

  const QSize client(at.w > 0 ? units_.x(at.w) : 0, at.h > 0 ? units_.y(at.h) : 0);
  if (isFrame()) {
    if (!client.isEmpty()) {
      const int extra = host_->menuBar()->sizeHint().height() + host_->statusBar()->sizeHint().height();
      host_->resize(client.width(), client.height() + extra);
    }
    if (at.x >= 0 && at.y >= 0) host_->move(units_.x(at.x), units_.y(at.y));
    return;
  }

  // A window defined without a size takes three quarters of the room it opens in.
  QSize sized = client;
  if (sized.width() <= 0 || sized.height() <= 0) {
    const QSize room = parentArea_ ? parentArea_->viewport()->size() * 3 / 4 : QSize(units_.x(300), units_.y(200));
    if (sized.width() <= 0) sized.setWidth(std::max(room.width(), units_.x(120)));
    if (sized.height() <= 0) sized.setHeight(std::max(room.height(), units_.y(80)));
  }
  shownClient_ = sized;
  auto* canvas = static_cast<Canvas*>(canvas_);
  canvas->setHint(sized);
  if (def.resizable) {
    canvas->setMinimumSize(units_.x(window_.minimumWidth()), units_.y(window_.minimumHeight()));
  } else {
    canvas->setFixedSize(sized);
  }
  QWidget* top = topWidget();
  if (shown.w != at.w || shown.h != at.h) {
    host_->adjustSize();
    top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    top->resize(top->sizeHint());
    if (!def.resizable && sub_) top->setMaximumSize(top->size());   // no larger than defined
  }
  if (sub_ && parentArea_) growFrameToFit(*parentArea_, top->size());
  const bool defaultPlace = !def.centered && (at.x < 0 || at.y < 0);
  if (sub_ && parentArea_) {
    const QSize area = parentArea_->viewport()->size();
    if (def.centered) {
      top->move(std::max(0, (area.width() - top->width()) / 2), std::max(0, (area.height() - top->height()) / 2));
    } else if (!defaultPlace) {
      top->move(units_.x(at.x), units_.y(at.y));
    } else if (!placed_) {
      top->move(cascadePlace(top->size()));
    }
  } else if (def.centered) {
    // On the screen, as a progress window stands whatever the frame's place.
    const QWidget* over = presenter_.frame() ? presenter_.frame()->topWidget() : nullptr;
    const QRect base = (over ? over->screen() : top->screen())->availableGeometry();
    top->move(base.center() - QPoint(top->width() / 2, top->height() / 2));
  } else if (!defaultPlace) {
    top->move(units_.x(at.x), units_.y(at.y));
  } else if (!placed_) {
    // A dialog of its own at no place of its own stands over the window it
    // belongs to: its thread's newest other window (a child window inside the
    // frame, as the preview is for its jump dialog), else the frame.
    const QWidget* over = nullptr;
    const auto& open = openWindows();
    for (auto it = open.rbegin(); it != open.rend() && !over; ++it)
      if (*it != &window_ && (*it)->thread() == window_.thread())
        if (WindowView* v = presenter_.viewOf(**it)) over = v->topWidget();
    if (!over && presenter_.frame()) over = presenter_.frame()->topWidget();
    if (over) {
      const QRect base = over->isWindow() ? over->frameGeometry() : QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
      const QRect screen = over->screen()->availableGeometry();
      QPoint p = base.center() - QPoint(top->width() / 2, top->height() / 2);
      p.setX(std::clamp(p.x(), screen.left(), std::max(screen.left(), screen.right() - top->frameGeometry().width())));
      p.setY(std::clamp(p.y(), screen.top(), std::max(screen.top(), screen.bottom() - top->frameGeometry().height())));
      top->move(p);
    }
  }
  placed_ = true;
}

// A child window at no place of its own: one title bar below and right of the
// active child (the top left corner without one), and moved back inside the
// frame's visible workspace where it would reach out of it.
QPoint WindowView::cascadePlace(QSize size) const {
  const QRect room = parentArea_->viewport()->rect();
  QPoint p(0, 0);
  QMdiSubWindow* active = parentArea_->activeSubWindow();
  if (!active) {
    const QList<QMdiSubWindow*> stack = parentArea_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (*it != sub_ && (*it)->isVisible() && !(*it)->isMinimized()) {
        active = *it;
        break;
      }
  }
  if (active && active != sub_ && active->isVisible() && !active->isMinimized() && !active->isMaximized()) {
    const int step = std::max(16, active->height() - active->widget()->height());
    p = active->pos() + QPoint(step, step);
  }
  const int w = sub_ ? std::max(size.width(), sub_->width()) : size.width();
  const int h = sub_ ? std::max(size.height(), sub_->height()) : size.height();
  p.setX(std::max(0, std::min(p.x(), room.width() - w)));
  p.setY(std::max(0, std::min(p.y(), room.height() - h)));
  return p;
}

void WindowView::applyTimer() {
  const int interval = window_.timer();
  if (interval == timerInterval_) return;
  timerInterval_ = interval;
  if (interval > 0) timer_.start(interval * 10);
  else timer_.stop();
}

void WindowView::focusControl(int number) {
  if (!host_) return;
  ControlView* view = controlView(number);
  QWidget* target = view ? view->focusTarget() : nullptr;
  if (!target || target->hasFocus()) return;
  // A child window behind the active one keeps the control for when it is
  // made active: the focus now would bring it in front of the window the user
  // is in (the about window's list, focused after the first start's form had
  // opened over it, took the frame's focus and came back on top with it).
  if (parentArea_ && sub_) {
    QMdiSubWindow* current = parentArea_->currentSubWindow();
    if (current && current != sub_) {
      laterFocus_ = target;
      return;
    }
  }
  laterFocus_ = nullptr;
  target->setFocus(Qt::OtherFocusReason);
}

// Made active: the control the window was given while it was behind another
// gets the focus, unless the user's click already put it on a control here.
void WindowView::takeLaterFocus() {
  QWidget* target = laterFocus_;
  laterFocus_ = nullptr;
  if (!target || !host_) return;
  QWidget* now = QApplication::focusWidget();
  if (now && now != host_ && host_->isAncestorOf(now) && now->focusPolicy() != Qt::NoFocus &&
      QApplication::mouseButtons() != Qt::NoButton)
    return;
  target->setFocus(Qt::OtherFocusReason);
}

bool WindowView::reporting() const {
  return !dying_ && host_ && window_.isOpen() && !presenter_.applying();
}

bool WindowView::report(const std::function<void(Window&)>& input) {
  if (!reporting()) return false;
  input(window_);
  return true;
}

void WindowView::showHint(const QString& text) {
  if (zones_.empty()) {
    WindowView* frame = presenter_.frame();
    if (frame && frame != this) frame->showHint(text);
    return;
  }
  hint_ = text.toStdString();
  if (window_.statusText(1).empty()) zones_[0]->setText(text);
}

// The window puts the focus back on a refused entry (after a Tab, or a click
// on a button, took it elsewhere). That focus would show the entry's own hint
// over the explanation and close the tip, so both are shown again once the
// focus is back.
void WindowView::showRefusal(int number, const QString& hint) {
  refused_ = number;
  refusedHint_ = hint;
  showHint(hint);
  showRefusalTip();
}

void WindowView::showRefusalTip() {
  ControlView* control = controlView(refused_);
  QWidget* w = control ? control->widget() : nullptr;
  if (w && w->isVisible()) QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), refusedHint_, w);
}

int WindowView::numberOf(QObject* object) const {
  auto it = watched_.find(object);
  return it == watched_.end() ? 0 : it->second;
}

void WindowView::commitEntries() {
  for (auto& [number, view] : controls_)
    if (auto* c = dynamic_cast<Committing*>(view.get())) c->commit();
}

void WindowView::commitEntry(int number) {
  if (auto* c = dynamic_cast<Committing*>(controlView(number))) c->commit();
}

bool WindowView::pressDefaultButton() {
  for (const Control& c : window_.controls()) {
    if (c.def->kind != Kind::Button || !c.def->isDefault || !c.enabled || c.hidden) continue;
    const int n = c.number;
    return report([n](Window& w) { w.userAccept(n); });
  }
  return false;
}

// Keys the window takes before the control: alerted keys, Enter (the default
// button, else the next control) and Esc (a close request).
bool WindowView::handleKey(int number, QKeyEvent& e) {
  const int code = keyCodeOf(e);
  if (code == 0) return false;
  const Control* c = window_.control(number);
  if ((c && window_.alerted(number, code)) || contains(window_.windowAlerts(), code)) {
    const std::string ch = keyCharOf(e);
    report([number, code, ch](Window& w) { w.userKey(number, code, ch); });
    return true;
  }
  const Kind kind = c ? c->def->kind : Kind::None;
  if (code == key::Enter) {
    if (kind == Kind::Text) return false;
    if (kind == Kind::Button) {
      report([number](Window& w) { w.userAccept(number); });
      return true;
    }
    commitEntry(number);
    if (pressDefaultButton()) return true;
    if (kind == Kind::List) return false;
    if (QWidget* f = QApplication::focusWidget()) {
      QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
      QApplication::sendEvent(f, &tab);
    }
    return true;
  }
  if (code == key::Esc && !isFrame()) {
    pressEscape();
    return true;
  }
  return false;
}

// Esc is the window's Cancel button where it has one that can be pressed, else
// its close box; what either does then is the procedure's.
void WindowView::pressEscape() {
  for (const Control& c : window_.controls()) {
    if (c.def->kind != Kind::Button || !c.enabled || c.hidden) continue;
    if (withoutAccessMark(c.text) != "Cancel") continue;
    if (ControlView* v = controlView(c.number); !v || !v->widget()->isVisibleTo(topWidget())) continue;
    const int n = c.number;
    report([n](Window& w) { w.userAccept(n); });
    return;
  }
  report([](Window& w) { w.userClose(); });
}

bool WindowView::eventFilter(QObject* object, QEvent* event) {
  if (dying_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (const int n = numberOf(object)) return handleKey(n, *static_cast<QKeyEvent*>(event));
      // Esc with the focus on no control of the window (its client area, the window itself).
      if ((object == canvas_ || object == topWidget()) && !isFrame() &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
          static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        pressEscape();
        return true;
      }
      break;
    case QEvent::FocusIn:
      if (const int n = numberOf(object)) {
        if (n == refused_) {
          showHint(refusedHint_);
          QTimer::singleShot(0, this, [this, n] {
            if (refused_ == n) showRefusalTip();
          });
        } else {
          refused_ = 0;
          if (const Control* c = window_.control(n)) showHint(QString::fromStdString(c->def->message));
        }
        if (window_.focus() != n) report([n](Window& w) { w.userFocus(n); });
      }
      break;
    case QEvent::FocusOut:
      if (const int n = numberOf(object)) {
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) commitEntry(n);
      }
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (object == canvas_ && event->type() == QEvent::Resize) {
        userResized();
      } else if (std::find(containers_.begin(), containers_.end(), object) != containers_.end()) {
        placeOnPages();
      }
      break;
    case QEvent::WindowActivate:
      if (isHost(object) && sub_.isNull() && !isFrame()) presenter_.activated(this);
      if (isHost(object) && isFrame()) announceActiveChild();
      if (isHost(object) && isFrame() && frameLeft_) {
        // Back from another program: the active child gains the focus as when
        // switching children, so a browse shows what others changed meanwhile.
        frameLeft_ = false;
        if (WindowView* v = presenter_.viewOfSubWindow(area_ ? area_->activeSubWindow() : nullptr))
          QTimer::singleShot(0, v, [v] { v->report([](Window& w) { w.post(event::GainFocus); }); });
      }
      break;
    case QEvent::WindowDeactivate:
      if (isHost(object) && isFrame()) frameLeft_ = true;
      break;
    default: break;
  }
  return false;
}

// An access letter: the window's own menu takes it, else (not in the frame,
// whose child windows have their own) a prompt's control or a button.
bool WindowView::takeAccessLetter(const QKeySequence& key) {
  if (!host_) return false;
  auto matches = [&key](const QString& text) { return !text.isEmpty() && QKeySequence::mnemonic(text) == key; };
  if (menus_) {
    QMenuBar* bar = host_->menuBar();
    for (QAction* a : bar->actions())
      if (a->menu() && a->isVisible() && a->isEnabled() && matches(a->text())) {
        bar->setActiveAction(a);
        return true;
      }
  }
  if (isFrame()) return false;
  for (QLabel* label : host_->findChildren<QLabel*>())
    if (label->buddy() && label->isVisible() && label->buddy()->isEnabled() && matches(label->text())) {
      label->buddy()->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
  for (QAbstractButton* b : host_->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && matches(b->text())) {
      b->setFocus(Qt::ShortcutFocusReason);
      b->animateClick();
      return true;
    }
  return false;
}

// After the turn, when the child window's focus has settled: the screen reader
// hears the window first, then the control with the focus.
void WindowView::announceActiveChild() {
  QTimer::singleShot(0, area_, [this] {
    QMdiSubWindow* active = area_ ? area_->activeSubWindow() : nullptr;
    if (active != announced_ && announceChildActivated(announced_, active)) announced_ = active;
  });
}

void WindowView::placeOnPages() {
  for (auto& [number, view] : controls_) {
    QWidget* parent = view->widget()->parentWidget();
    if (parent == canvas_ || parent == toolCanvas_) continue;
    if (Control* c = window_.control(number)) place(*view, *c);
  }
}

// The user changed the window's size: the model hears it in dialog units.
void WindowView::userResized() {
  if (!window_.definition().resizable || !reporting() || canvas_->size() == shownClient_) return;
  shownClient_ = canvas_->size();
  Rect at = window_.geometry();
  const int w = units_.unitsX(canvas_->width());
  const int h = units_.unitsY(canvas_->height());
  if (w == at.w && h == at.h) return;
  at.w = w;
  at.h = h;
  shownAt_ = at;
  report([at](Window& win) { win.userResize(at); });
}

}  // namespace rt::qt
