// The view of one model window: the application frame (a main window with the
// area of the child windows, its menu bar and status bar), a child window of
// the frame, or a window of its own when there is no frame. It builds the
// widgets from the window's controls, shows the model's changes and hands the
// user's input to the model.
#pragma once
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/qt/dialog_units.h"
#include "runtime/window.h"

namespace rt::qt {

class QtPresenter;
class ControlView;
class MenuBarView;

class WindowView : public QObject {
 public:
  // `area` is the frame's area for a child window, null for the frame itself
  // and for windows shown on their own.
  WindowView(QtPresenter& presenter, Window& window, QMdiArea* area);
  ~WindowView() override;

  Window& window() const { return window_; }
  QtPresenter& presenter() const { return presenter_; }
  const DialogUnits& units() const { return units_; }
  const QFont& font() const { return font_; }
  bool isFrame() const { return window_.definition().frame; }
  // The widget that is the window on the screen.
  QWidget* topWidget() const;
  QMdiArea* area() const { return area_; }         // the frame's area (frame only)
  QMdiSubWindow* subWindow() const { return sub_; }

  void refreshWindow();
  void refreshControl(int number);
  void focusControl(int number);
  // Made the active child: the focus it was given while behind another.
  void takeLaterFocus();
  void standardAction(StdAction action);
  // Every entry and text box takes what was typed into it and not yet taken.
  void commitEntries();

  // Hands user input to the model, unless the presenter is applying the
  // model's own changes or the window has closed.
  bool report(const std::function<void(Window&)>& input);
  bool reporting() const;

  // Where a control's widget goes and where it is placed.
  QWidget* containerFor(const Control& control);
  void place(ControlView& view, const Control& control);
  ControlView* controlView(int number) const;
  // A widget shows a control: keyboard, focus and status hints go through here.
  void watch(QWidget* widget, int number);
  // A container whose controls are placed again when it moves (a sheet's pages).
  void watchContainer(QWidget* container);
  // The zone-1 text of the status bar that serves this window.
  void showHint(const QString& text);
  // What a refused entry takes, in the status bar and in a tip below it, shown
  // again when the focus comes back to the entry.
  void showRefusal(int number, const QString& hint);

  void setStatusZones(const std::vector<int>& widths);
  // Takes an access letter (Alt and a letter); false when this window has
  // nothing that answers it.
  bool takeAccessLetter(const QKeySequence& key);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void showRefusalTip();
  void buildHost();
  void buildControls();
  ControlView* createControl(const Control& control);
  void orderControls();
  void applyGeometry();
  void applyTimer();
  bool handleKey(int number, QKeyEvent& event);
  bool pressDefaultButton();
  void pressEscape();
  QPoint cascadePlace(QSize size) const;
  void commitEntry(int number);
  int numberOf(QObject* object) const;
  void placeOnPages();
  void announceActiveChild();
  void userResized();

  QtPresenter& presenter_;
  Window& window_;
  QFont font_;
  DialogUnits units_;
  QMdiArea* area_ = nullptr;            // frame: its own area
  QMdiArea* parentArea_ = nullptr;      // child: the frame's area
  QPointer<QMainWindow> host_;
  // The host as an object, for telling events apart: a host being destroyed
  // still sends events, and reading host_ then would take the object for a
  // QMainWindow it no longer is.
  const QObject* hostObject_ = nullptr;
  bool isHost(const QObject* object) const { return !host_.isNull() && object == hostObject_; }
  QPointer<QMdiSubWindow> sub_;
  QPointer<QMdiSubWindow> announced_;   // frame: the child window last announced active
  QPointer<QWidget> laterFocus_;        // child: the control to focus once made active
  QWidget* canvas_ = nullptr;
  QWidget* toolCanvas_ = nullptr;
  QWidget* toolBar_ = nullptr;
  std::unique_ptr<MenuBarView> menus_;
  std::vector<QLabel*> zones_;
  std::map<int, std::unique_ptr<ControlView>> controls_;
  std::map<QObject*, int> watched_;
  std::vector<QPointer<QWidget>> containers_;
  bool frameLeft_ = false;   // the frame was deactivated (another program is active)
  QTimer timer_;
  int timerInterval_ = 0;
  Rect shownAt_{-1, -1, -1, -1};
  QSize minShown_{-1, -1};
  QSize shownClient_;        // pixels of the client area as last shown or reported
  std::string hint_;
  int refused_ = 0;          // the entry last refused, until another control gains the focus
  QString refusedHint_;
  bool dying_ = false;
  bool placed_ = false;      // a window at no place of its own was given one
  std::string shownTitle_;
};

}  // namespace rt::qt
