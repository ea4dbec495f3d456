// The window model: windows and reports defined as data, their controls with
// numbers, equates, kinds, positions in dialog units, texts, pictures and bound
// variables; the properties that live in the model; the event queue and the
// accept loop a procedure runs:
//
//     rt::Window window(definition);
//     window.open();
//     while (window.accept()) { switch (window.event()) { ... } }
//
// A window belongs to the runtime thread that opened it; only that thread calls
// accept(). Presenters draw the model and feed user input through the user*()
// calls, which queue events and wake the owning thread.
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/fields.h"
#include "runtime/threads.h"

namespace rt {

namespace event {
constexpr int None = 0;
constexpr int Accepted = 1;
constexpr int NewSelection = 2;
constexpr int ScrollUp = 3;
constexpr int ScrollDown = 4;
constexpr int PageUp = 5;
constexpr int PageDown = 6;
constexpr int ScrollTop = 7;
constexpr int ScrollBottom = 8;
constexpr int AlertKey = 15;
constexpr int ScrollDrag = 20;
constexpr int TabChanging = 21;
constexpr int Rejected = 26;
constexpr int Selected = 0x101;
constexpr int CloseWindow = 0x201;
constexpr int CloseDown = 0x202;
constexpr int OpenWindow = 0x203;
constexpr int GainFocus = 0x206;
constexpr int Timer = 0x20B;
constexpr int Completed = 0x225;
constexpr int Sized = 0x231;
// The runtime's own: another process or station committed to a data file the
// window watches (runtime/change_watch.h).
constexpr int FileChanged = 0x4001;
}  // namespace event

// Key codes: a virtual key plus Shift 0x100, Ctrl 0x200, Alt 0x400; the mouse
// buttons have codes of their own.
namespace key {
constexpr int None = 0;
constexpr int MouseLeft = 1;
constexpr int MouseRight = 2;
constexpr int MouseLeft2 = 0x105;   // double click
constexpr int Backspace = 0x08;
constexpr int Tab = 0x09;
constexpr int Enter = 0x0D;
constexpr int Esc = 0x1B;
constexpr int Space = 0x20;
constexpr int PgUp = 0x21;
constexpr int PgDn = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Shift = 0x100;
constexpr int Ctrl = 0x200;
constexpr int Alt = 0x400;
constexpr int CtrlEnter = Ctrl + Enter;
constexpr int CtrlQuote = Ctrl + 0xDE;   // Ctrl+'
// A letter or digit key: its upper-case character.
constexpr int of(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
}  // namespace key

// The last key or mouse code the user gave, program-wide, and its character.
int keyCode();
std::string keyChar();
void setKeyCode(int code, std::string_view character = {});

enum class Kind : std::uint8_t {
  None, Menubar, Menu, MenuItem, Separator,
  Button, Prompt, Entry, String, Text, Check, Radio, Spin, Combo,
  List, Sheet, Tab, Progress, Panel, Group, Box, Line, Image, Region
};

enum class StdAction { None, Close, Cut, Copy, Paste, PrintSetup, Tile, Cascade, ArrangeIcons, Help };

// Point: the pointing hand over a control that can be clicked.
enum class Cursor { Normal, Busy, Point };
void setCursor(Cursor cursor);
Cursor cursor();

enum class Align { Default, Left, Right, Center };

// Position and size in dialog units; a width or height of 0 takes the
// runtime's default size for the kind.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Font {
  std::string name;   // empty = the window's
  int points = 0;     // 0 = the window's
  bool bold = false;
  bool operator==(const Font&) const = default;
};

// What a list shows: one row per entry of a queue, one cell per column.
struct ListSource {
  virtual ~ListSource() = default;
  virtual int rowCount() = 0;
  // Row and column count from 1.
  virtual FieldRef cell(int row, int column) = 0;
};

struct ControlDef {
  Kind kind = Kind::None;
  std::string equate;         // "?CUS:COMPANY"; menus and items without one carry no number
  std::string text;           // caption, prompt text, list format
  Rect at;
  std::string picture;
  FieldRef use;               // the bound variable
  std::string tip;            // tool tip; the accessible description
  std::string message;        // the status-bar hint of a menu item or control
  StdAction action = StdAction::None;
  bool isDefault = false;     // the window's default button
  bool hidden = false;
  bool disabled = false;
  bool readOnly = false;
  bool vscroll = false;       // a list's vertical scroll bar
  bool hscroll = false;       // an image's horizontal scroll bar
  bool toolbar = false;       // the control sits in the window's tool bar
  Align align = Align::Default;
  Font font;
  int low = 0, high = 100, step = 1;   // spin box and progress bar range
  ListSource* from = nullptr;          // a list's rows
  std::string icon;                    // a button's icon name
  int color = -1, fill = -1;           // a box's border and fill as 0xRRGGBB; -1 the default
  Cursor cursor = Cursor::Normal;      // the mouse pointer over the control
  std::vector<ControlDef> children;    // a sheet's tabs, a tab's controls, a menu's items
  std::string name;                    // what a screen reader calls it where text, prompt and tip would not do
};

struct Control;
namespace detail {
struct LoadedControls;
// What displaying every control walks: each control's number in order, and
// where a bound one lies among the window's controls (-1: not bound).
struct DisplayedControl {
  int number;
  int bound;
};
// What the windows of one shared definition reuse, kept with it: its
// controls as loaded, and the room the last of them left when it went
// (runtime/window.cpp). A copy of the definition starts without it.
class LoadedKeep {
 public:
  LoadedKeep();
  ~LoadedKeep();
  LoadedKeep(const LoadedKeep&) : LoadedKeep() {}
  LoadedKeep& operator=(const LoadedKeep&) { return *this; }
  LoadedControls& get();

 private:
  std::unique_ptr<LoadedControls> kept_;
};
}  // namespace detail

struct WindowDef {
  std::string structure;      // "MAIN$APPFRAME"
  std::string title;
  Rect at;                    // x or y < 0: the system's default place
  Font font{"MS Sans Serif", 8};
  bool frame = false;         // the application frame (holds the children)
  bool mdi = true;            // a child of the frame
  bool centered = false;
  bool resizable = false;
  bool systemMenu = true;
  bool maximizeBox = false;
  bool statusBar = false;
  std::vector<int> statusZones;  // widths of the status-bar zones
  std::string helpContext;
  int timer = 0;              // in hundredths of a second; 0 = none
  std::vector<ControlDef> menu;      // the menu bar
  std::vector<ControlDef> controls;
  mutable detail::LoadedKeep loaded{};
};

// A control's state in the model.
struct Control {
  // First what every pass over the controls and every key in a list reads (a
  // display, a lookup by number, the focus and the data controls; a list's
  // row, thumb and height), so that it lies in the control's first bytes;
  // the small fields together, with no room between.
  int number = 0;             // >0 window controls in order, <0 menu entries
  int parent = 0;             // the sheet of a tab, the tab of a control on it, the menu of an item
  Kind kind = Kind::None;     // its definition's
  bool enabled = true;
  bool hidden = false;
  bool checked = false;       // check box
  bool vscroll = false;
  bool hscroll = false;
  bool header = false;        // its text has a '~': a list's columns have a header row
  int selected = 0;           // list: selected row (1..); sheet: selected tab (1..)
  int thumb = 0;              // list: scroll-bar thumb 0..100
  Rect at;                    // geometry now
  ListSource* from = nullptr;
  FieldRef use;
  // As loaded: a definition of the window's, which every window made from the
  // same shared definition reads (its children are controls of their own).
  const ControlDef* def = nullptr;
  std::string text;           // caption now shown (set through Window::setText)
  // An image: the size its picture is drawn at, in dialog units; the control
  // scrolls over what does not fit. 0: the picture fills the control.
  int extentW = 0, extentH = 0;
  int low = 0, high = 100;    // spin, progress
  std::string shown;          // an entry's text as the user sees it
  // The keys alerted on a control and the name it was given while the window
  // runs are few and rare: the window keeps them (Window::alerted, nameOf).
};

class Window;

// A presenter draws windows and dialogs. There are two: the Qt one and the
// headless one the tests drive.
struct PendingDialog;
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void windowOpened(Window&) = 0;
  virtual void windowClosed(Window&) = 0;
  virtual void windowChanged(Window&) = 0;       // title, geometry, timer, status text
  virtual void controlChanged(Window&, int number) = 0;
  // Runtime threads can run. Next to controlChanged: a user's key calls both.
  virtual void wake() = 0;
  virtual void focusChanged(Window&, int number) = 0;
  virtual void standardAction(Window&, StdAction) = 0;
  virtual void ask(PendingDialog&) = 0;          // answer later through PendingDialog::answer
  virtual void beep() = 0;
  virtual void cursorChanged(Cursor) = 0;
  virtual void halted(std::string_view text) = 0;
  // The natural size of an image control's picture in dialog units as this
  // presenter draws it; a zero size leaves it to the model (see imageSize).
  virtual Rect imageSize(Window&, int /*number*/) { return {}; }
  // An entry's text was refused: `hint` says what the control takes, for the
  // presenter to show beside it or in the status bar until the next input.
  virtual void inputRefused(Window&, int /*number*/, const std::string& /*hint*/) {}
};
// nullptr installs a presenter that shows nothing.
void setPresenter(Presenter* presenter);
Presenter& presenter();

class Window {
 public:
  explicit Window(WindowDef definition);
  // A window made from a definition that windows of one kind share (a
  // browse's, built once per browse): its controls read their definitions
  // there, nothing of it is copied. The first such window loads the
  // controls; the later ones copy them as the first loaded them, into the
  // room the last one that went left.
  explicit Window(std::shared_ptr<const WindowDef> definition);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opening posts the opened and gained-focus events.
  void open();
  void close();
  bool isOpen() const { return open_; }
  // The owning thread waits in accept() with nothing queued.
  bool idle() const { return waiting_ && queue_.empty() && !acceptAll_; }
  // Whether an event of this kind waits in the queue.
  bool queued(int event) const;

  // Ends the previous pass (a close that was not vetoed goes on to closing
  // down, then ends the loop), then waits for the next event. False when the
  // window has closed.
  bool accept();
  int event() const { return event_; }
  int field() const { return field_; }       // the control of the event, 0 for window events
  int accepted() const { return event_ == event::Accepted ? field_ : 0; }
  // Vetoes the default action of this pass (a close, a closing down).
  void cycle() { vetoed_ = true; }

  void post(int event, int control = 0);
  // Starts the validate-all pass: every data control is accepted in turn, then
  // the completed event comes; a rejected control ends the pass.
  void selectAll();
  bool acceptAllMode() const { return acceptAll_; }

  // Variables to controls (0 = every control) and back, through pictures.
  void display(int number = 0);
  void update(int number = 0);

  // Focus: selecting a prompt focuses the control after it.
  void select(int number);
  int focus() const { return focus_; }

  void alert(int number, int keyCode);       // number 0: the whole window
  // The keys alerted on the whole window.
  const std::vector<int>& windowAlerts() const { return windowAlerts_; }
  // Whether the key is alerted on the control itself (0: on the whole window).
  bool alerted(int number, int keyCode) const;
  // The keys alerted on the control itself, in the order alerted.
  std::vector<int> alertsOf(int number) const;
  void setTimer(int hundredths);
  int timer() const { return timer_; }

  // Controls made and removed while the window runs, under numbers of the
  // program's choosing. create is false (and makes nothing) when the number is
  // taken or not above 0; destroy removes every control numbered first..last.
  bool create(int number, ControlDef definition);
  void destroy(int first, int last = 0);

  // Controls, by number or equate. 0 when no control has the equate.
  int number(std::string_view equate) const;
  Control* control(int number);
  const Control* control(int number) const { return const_cast<Window*>(this)->control(number); }
  Control* control(std::string_view equate) { return control(number(equate)); }
  const std::vector<Control>& controls() const { return controls_; }
  // Counts the controls made and removed while the window runs: a number
  // found for an equate holds while this stays the same.
  unsigned controlsRemade() const { return remade_; }
  int firstControl() const;
  int lastControl() const;

  // Control properties (each tells the presenter).
  void setText(int number, std::string_view text);
  void enable(int number, bool on = true);
  void disable(int number) { enable(number, false); }
  void hide(int number, bool on = true);
  void unhide(int number) { hide(number, false); }
  void setSelected(int number, int row);
  void setThumb(int number, int thumb);
  void setVScroll(int number, bool on);
  void setRange(int number, int low, int high);
  void setGeometry(int number, Rect at);
  void setHScroll(int number, bool on);
  void setExtent(int number, int w, int h);
  // What a screen reader calls the control from now on ("Page 3 of 9").
  void setName(int number, std::string_view name);
  // The name set; empty: none, the definition's or the control's texts name it.
  const std::string& nameOf(int number) const;
  // The natural width and height of an image control's picture in dialog
  // units: the presenter's measure, else, for a stored report page, its size at
  // 96 dots an inch in the dialog units of the system font (6 x 13 pixels).
  Rect imageSize(int number);
  // The rows a list can show, from its height.
  int visibleRows(int number) const;

  // The status-bar hint of a control from now on (its definition's message).
  void setMessage(int number, std::string_view message);

  // Window properties. The definition holds the window's own, its menu's and
  // its controls' as defined; each control's definition is its Control::def.
  const WindowDef& definition() const { return *def_; }
  const std::string& structure() const { return def_->structure; }
  const std::string& title() const { return retitled_ ? title_ : def_->title; }
  void setTitle(std::string_view title);
  Rect geometry() const { return at_; }
  void setGeometry(Rect at);
  void setMinimumSize(int w, int h);
  int minimumWidth() const { return minW_; }
  int minimumHeight() const { return minH_; }
  void setStatusText(int zone, std::string_view text);
  std::string statusText(int zone) const;
  // Tells the user what the control takes ("List Price: whole numbers up to 9
  // digits") after its text was refused; the text stays for correcting.
  void explainRefusedInput(int number);
  // The longest text an entry holds: its picture's width or its field's
  // length, whichever is shorter, in bytes; 0 for no limit.
  std::size_t textLimit(int number) const;
  ThreadId thread() const { return thread_; }
  // A number the presenter may keep for its view.
  void* view = nullptr;

  // User input, from presenters and the test driver.
  void userTyped(int number, std::string_view text);    // edit an entry and accept it
  void userEdit(int number, std::string_view text);     // edit without accepting yet
  void userAccept(int number);                          // button, menu item, entry
  void userCheck(int number, bool checked);
  void userSelect(int number, int row);                 // list row, sheet tab
  void userKey(int number, int keyCode, std::string_view character = {});
  void userScroll(int number, int scrollEvent);
  // A spin box's arrows: `steps` steps up (negative: down) within its range,
  // taken into its variable at once; a new-selection event.
  void userSpin(int number, int steps);
  void userDragThumb(int number, int thumb);
  void userClose();
  void userFocus(int number);
  void userResize(Rect at);                             // kept at or above the minimum size
  void timerTick();                                     // one timer interval passed

 private:
  struct Pending { int event; int field; };
  // The events waiting, oldest first. A few wait at a time and the queue
  // empties at every pass, so its room is kept and reused in place.
  class EventQueue {
   public:
    bool empty() const { return head_ == items_.size(); }
    Pending take() {
      Pending p = items_[head_++];
      if (head_ == items_.size()) {
        items_.clear();
        head_ = 0;
      }
      return p;
    }
    void pushBack(Pending p) {
      // Within its room and not left unemptied for long: the common case.
      if (head_ <= 32 && items_.size() < items_.capacity()) [[likely]] {
        if (items_.size() == items_.capacity()) __builtin_unreachable();   // no growing here
        items_.push_back(p);
      } else {
        pushBackMakingRoom(p);
      }
    }
    void pushBackMakingRoom(Pending p);
    void pushFront(Pending p) {
      if (head_ > 0)
        items_[--head_] = p;
      else
        items_.insert(items_.begin(), p);
    }
    bool holds(int event) const {
      for (std::size_t i = head_; i < items_.size(); ++i)
        if (items_[i].event == event) return true;
      return false;
    }

   private:
    std::vector<Pending> items_;
    std::size_t head_ = 0;
  };
  Window(std::shared_ptr<const WindowDef> definition, bool shared);
  void loadAll();
  // Loads defs (of def_) as controls, each pointing at its definition.
  void load(const std::vector<ControlDef>& defs, int parent);
  void loadMenu(const std::vector<ControlDef>& defs, int parent, int& internal);
  bool dataControl(const Control& c) const;
  // A control not where its number places it: a menu entry, or one made later.
  Control* controlElsewhere(int number);
  std::string_view withinLimit(int number, std::string_view text) const;
  // The closing and validate-all passes of accept(), apart from its every-event path.
  bool acceptClosing();
  bool acceptNextOfAll();
  void deliver(Pending p) {
    event_ = p.event;
    field_ = p.field;
    if (p.event == event::Accepted) [[unlikely]]
      deliverAccepted();
    else if (p.event == event::Timer) [[unlikely]]
      timerPending_ = false;
  }
  // An accepted control's text taken into its variable (or refused).
  void deliverAccepted();
  void changed(int number);
  void displayOne(Control& c);   // a bound control's variable into it
  void displayControl(int number);
  const std::vector<detail::DisplayedControl>& makeDisplayList();
  // Applies `change` to the control, when there is one, and tells the presenter.
  template <class Change>
  void modify(int number, Change change) {
    if (Control* c = control(number)) {
      change(*c);
      changed(number);
    }
  }

  // What every event's pass reads lies together at the start; the
  // definitions, read when the window opens, last.
  EventQueue queue_;
  std::vector<Control> controls_;
  std::size_t firstLoaded_ = 0;   // where control 1 was loaded: after the menu's entries
  std::vector<std::uint16_t> menuAt_;   // where menu entry -n was loaded, at n - 1
  bool shared_ = false;
  int event_ = event::None;
  int field_ = 0;
  bool timerPending_ = false;
  bool vetoed_ = false;
  bool open_ = false;
  bool closing_ = false;
  bool waiting_ = false;
  bool acceptAll_ = false;
  std::size_t acceptAllNext_ = 0;
  // What display() walks: the shared definition's list while the controls
  // are as loaded, else the window's own, made at the first display after a
  // control was made or removed (none: not made yet). A control keeps the
  // variable it was loaded or made with.
  const std::vector<detail::DisplayedControl>* displayList_ = nullptr;
  std::vector<int> windowAlerts_;
  std::vector<std::pair<int, int>> controlAlerts_;      // (control, key), in the order alerted
  std::vector<std::pair<int, std::string>> names_;      // (control, name) set while the window runs
  int focus_ = 0;
  int timer_ = 0;
  ThreadId thread_ = 0;
  int nextNumber_ = 1, nextMenuNumber_ = -1;
  std::vector<std::string> status_;
  std::string title_;             // once set: until then the definition's
  bool retitled_ = false;
  Rect at_;
  int minW_ = 0, minH_ = 0;
  std::shared_ptr<const WindowDef> def_;
  // The definitions of controls created while the window runs, and of those
  // whose definition changed since loading; a list keeps them in place.
  std::list<ControlDef> ownDefs_;
  std::vector<detail::DisplayedControl> ownDisplayList_;
  unsigned remade_ = 0;
};

// Every open window, oldest first.
const std::vector<Window*>& openWindows();

// Sends every open window but `keep` the closing-down event and waits until
// each has closed or refused (vetoed its closing down). True when all closed.
// The frame calls it before it closes, so no window is cut off mid-edit.
bool closeOtherWindows(const Window& keep);

// A control's accessible name: the name it was given, else a button or menu
// item by its text without the access mark (a button whose text says nothing,
// such as "...", by its tip), an entry by the text of its prompt.
std::string accessibleName(const Window& window, const Control& control);

}  // namespace rt
