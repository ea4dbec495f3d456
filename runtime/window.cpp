// The window model: loading definitions, the event queue, the accept loop with
// its closing and validate-all passes, and the user input presenters feed in.
#include "runtime/window.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "runtime/dialog.h"
#include "runtime/hot_state.h"
#include "runtime/page.h"
#include "runtime/picture.h"

namespace rt {
namespace {

// Until a presenter is installed nothing is drawn.
class NullPresenter : public Presenter {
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

NullPresenter nullPresenter;
// The presenter set, in the hot line (none: the null one).
Presenter& shown() { return detail::hot.presenter ? *detail::hot.presenter : nullPresenter; }
std::vector<Window*> windows;
std::string lastChar;
Cursor pointer = Cursor::Normal;

// Unnumbered menu entries get internal numbers that no event carries.
constexpr int FirstInternalNumber = -1001;

// A spin box takes only values within its range; text that is no number is
// left to its picture.
bool inRange(const Control& c) {
  std::optional<std::int64_t> v = parseNumber(c.def->picture.empty() ? "n10" : c.def->picture, c.shown);
  return !v || (*v >= c.low && *v <= c.high);
}

// A number typed outside a spin box's range is not taken as typed: the box and
// its variable go to the nearest bound (the event is still the rejection).
void toNearestBound(Control& c) {
  const std::string picture = c.def->picture.empty() ? "n10" : c.def->picture;
  std::optional<std::int64_t> v = parseNumber(picture, c.shown);
  if (!v) return;
  c.use.setNumber(*v > c.high ? c.high : c.low);
  c.shown = format(picture, c.use);
}

// A stored page at 96 dots an inch, in the system font's dialog units: a
// dialog unit is a quarter of its 6-pixel average width across and an eighth
// of its 13-pixel height down.
Rect pageInDialogUnits(const std::string& path) {
  const PageSize page = pageSize(path);
  if (!page.valid()) return {};
  auto units = [](int thousandths, int pixelsPerUnitTimes8) {
    const long long pixelsTimes8 = static_cast<long long>(thousandths) * 96 * 8;
    return static_cast<int>((pixelsTimes8 + 500LL * pixelsPerUnitTimes8) / (1000LL * pixelsPerUnitTimes8));
  };
  return {0, 0, units(page.width, 12), units(page.height, 13)};
}

// A control's text, and what a list's text says of its header row with it.
void setControlText(Control& c, std::string_view text) {
  c.text = text;
  c.header = c.text.find('~') != std::string::npos;
}

// A control starts as its definition says.
void takeDefinition(Control& c, const ControlDef& d) {
  c.def = &d;
  c.kind = d.kind;
  setControlText(c, d.text);
  c.at = d.at;
  c.enabled = !d.disabled;
  c.hidden = d.hidden;
  c.vscroll = d.vscroll;
  c.hscroll = d.hscroll;
  c.low = d.low;
  c.high = d.high;
  c.use = d.use;
  c.from = d.from;
}

// Definitions in a tree, children included: the controls loading makes.
std::size_t definitionCount(const std::vector<ControlDef>& defs) {
  std::size_t n = defs.size();
  for (const ControlDef& d : defs) n += definitionCount(d.children);
  return n;
}

}  // namespace

void notifyPresenterWake() { shown().wake(); }

void setPresenter(Presenter* p) { detail::hot.presenter = p; }
Presenter& presenter() { return shown(); }

[[gnu::hot]] int keyCode() { return detail::hot.lastKey; }
std::string keyChar() { return lastChar; }
[[gnu::hot]] void setKeyCode(int code, std::string_view character) {
  detail::hot.lastKey = code;
  if (character.empty())   // a mouse button or a key that types nothing
    lastChar.clear();
  else
    lastChar.assign(character);
}

void setCursor(Cursor c) {
  if (c == pointer) return;
  pointer = c;
  shown().cursorChanged(c);
}
Cursor cursor() { return pointer; }

const std::vector<Window*>& openWindows() { return windows; }

namespace detail {

// A shared definition's controls as its first window loaded them, and the
// controls of the last window that went, whose strings and lists keep their
// room for the next window to copy the loaded ones into.
struct LoadedControls {
  bool made = false;
  std::vector<Control> loaded;
  std::vector<std::uint16_t> menuAt;
  std::size_t firstLoaded = 0;
  int nextNumber = 1, nextMenuNumber = -1;
  std::vector<Control> room;
  std::vector<DisplayedControl> displayed;   // of the controls as loaded
};

namespace {

void listDisplayed(const std::vector<Control>& controls, std::vector<DisplayedControl>& into) {
  into.clear();
  into.reserve(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i)
    into.push_back({controls[i].number, controls[i].use.bound() ? static_cast<int>(i) : -1});
}

}  // namespace

LoadedKeep::LoadedKeep() = default;
LoadedKeep::~LoadedKeep() = default;

LoadedControls& LoadedKeep::get() {
  if (!kept_) kept_ = std::make_unique<LoadedControls>();
  return *kept_;
}

}  // namespace detail

Window::Window(WindowDef definition) : Window(std::make_shared<const WindowDef>(std::move(definition)), false) {}

Window::Window(std::shared_ptr<const WindowDef> definition) : Window(std::move(definition), true) {}

Window::Window(std::shared_ptr<const WindowDef> definition, bool shared) : shared_(shared), def_(std::move(definition)) {
  // The title is the definition's, and the status texts blank, until set.
  at_ = def_->at;
  timer_ = def_->timer;
  if (!shared_) {
    loadAll();
    return;
  }
  detail::LoadedControls& kept = def_->loaded.get();
  if (!kept.made) {
    loadAll();
    kept.loaded = controls_;
    kept.menuAt = menuAt_;
    kept.firstLoaded = firstLoaded_;
    kept.nextNumber = nextNumber_;
    kept.nextMenuNumber = nextMenuNumber_;
    detail::listDisplayed(controls_, kept.displayed);
    kept.made = true;
    displayList_ = &kept.displayed;
    return;
  }
  // Assigning over the room left keeps its strings' and lists' memory.
  controls_ = std::move(kept.room);
  kept.room.clear();
  controls_ = kept.loaded;
  menuAt_ = kept.menuAt;
  firstLoaded_ = kept.firstLoaded;
  nextNumber_ = kept.nextNumber;
  nextMenuNumber_ = kept.nextMenuNumber;
  displayList_ = &kept.displayed;
}

void Window::loadAll() {
  // Each control is made in its place: no control moves while loading.
  controls_.reserve(definitionCount(def_->menu) + definitionCount(def_->controls));
  // Menu entries: those with an equate are numbered -1, -2, ... in order.
  int internal = FirstInternalNumber;
  loadMenu(def_->menu, 0, internal);
  firstLoaded_ = controls_.size();
  load(def_->controls, 0);
}

Window::~Window() {
  close();
  if (!shared_) return;
  detail::LoadedControls& kept = def_->loaded.get();
  if (kept.room.capacity() < controls_.capacity()) kept.room = std::move(controls_);
}

void Window::loadMenu(const std::vector<ControlDef>& defs, int parent, int& internal) {
  for (const ControlDef& d : defs) {
    Control& c = controls_.emplace_back();
    if (!d.equate.empty()) menuAt_.push_back(static_cast<std::uint16_t>(controls_.size() - 1));
    c.number = d.equate.empty() ? internal-- : nextMenuNumber_--;
    c.parent = parent;
    c.def = &d;
    c.kind = d.kind;
    setControlText(c, d.text);
    c.enabled = !d.disabled;
    c.hidden = d.hidden;
    c.use = d.use;   // a check item's mark
    loadMenu(d.children, c.number, internal);
  }
}

void Window::load(const std::vector<ControlDef>& defs, int parent) {
  for (const ControlDef& d : defs) {
    Control& c = controls_.emplace_back();
    c.number = nextNumber_++;
    c.parent = parent;
    takeDefinition(c, d);
    if (d.kind == Kind::Sheet && !d.children.empty()) c.selected = 1;
    load(d.children, c.number);
  }
}

void Window::setMessage(int number, std::string_view message) {
  Control* c = control(number);
  if (!c) return;
  // A shared definition stays as defined: the control gets one of its own.
  auto own = std::find_if(ownDefs_.begin(), ownDefs_.end(), [&](const ControlDef& d) { return &d == c->def; });
  if (own == ownDefs_.end()) {
    own = ownDefs_.insert(ownDefs_.end(), *c->def);
    own->children.clear();
    c->def = &*own;
  }
  own->message = message;
}

void Window::open() {
  if (open_) return;
  open_ = true;
  closing_ = false;
  thread_ = currentThread();
  windows.push_back(this);
  // The focus goes to the first control that takes it; bound controls show
  // their variables.
  int first = 0;
  for (auto& c : controls_) {
    if (first == 0 && c.number > 0 && !c.hidden && c.enabled &&
        (c.kind == Kind::Entry || c.kind == Kind::List || c.kind == Kind::Button || c.kind == Kind::Check ||
         c.kind == Kind::Spin || c.kind == Kind::Text))
      first = c.number;
    if (!c.use.bound()) continue;
    c.shown = format(c.def->picture, c.use);
    if (c.kind == Kind::Check) c.checked = c.use.number() != 0;
  }
  if (first != 0) focus_ = first;
  shown().windowOpened(*this);
  post(event::OpenWindow);
  post(event::GainFocus);
}

void Window::close() {
  if (!open_) return;
  open_ = false;
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  shown().windowClosed(*this);
  wakeThreads();
}

[[gnu::hot]] bool Window::accept() {
  if (!open_) [[unlikely]]
    return false;
  if ((event_ == event::CloseWindow || event_ == event::CloseDown) && !vetoed_ && !acceptClosing()) [[unlikely]]
    return false;
  vetoed_ = false;
  for (;;) {
    if (acceptAll_) [[unlikely]]
      return acceptNextOfAll();
    if (!queue_.empty()) {
      deliver(queue_.take());
      return true;
    }
    waiting_ = true;
    waitUntil([this] { return !queue_.empty() || acceptAll_ || !open_ || programEnded(); });
    waiting_ = false;
    if (!open_ || programEnded()) return false;
  }
}

// A close that was not vetoed goes on to closing down; a closing down that
// was not vetoed closes the window and ends the loop.
[[gnu::cold, gnu::noinline]] bool Window::acceptClosing() {
  if (event_ == event::CloseWindow) {
    queue_.pushFront({event::CloseDown, 0});
    return true;
  }
  close();
  event_ = event::None;
  return false;
}

[[gnu::cold, gnu::noinline]] bool Window::acceptNextOfAll() {
  while (acceptAllNext_ < controls_.size()) {
    Control& c = controls_[acceptAllNext_++];
    if (!dataControl(c)) continue;
    deliver({event::Accepted, c.number});
    if (event_ == event::Rejected) acceptAll_ = false;
    return true;
  }
  acceptAll_ = false;
  deliver({event::Completed, 0});
  return true;
}

bool Window::dataControl(const Control& c) const {
  if (c.number <= 0 || c.hidden || !c.enabled) return false;
  switch (c.kind) {
    case Kind::Entry: case Kind::Text: case Kind::Check: case Kind::Radio: case Kind::Spin: case Kind::Combo:
      return true;
    default:
      return false;
  }
}

void Window::deliverAccepted() {
  Control* c = control(field_);
  if (!c || !c->use.bound()) return;
  switch (c->kind) {
    case Kind::Entry: case Kind::Text: case Kind::Spin: case Kind::Combo:
      if (c->kind == Kind::Spin && !inRange(*c)) {
        toNearestBound(*c);
        changed(c->number);
        event_ = event::Rejected;
        return;
      }
      if (!take(c->def->picture, c->shown, c->use)) {
        event_ = event::Rejected;
        return;
      }
      c->shown = format(c->def->picture, c->use);
      changed(c->number);
      break;
    case Kind::Check:
      c->use.setNumber(c->checked ? 1 : 0);
      break;
    default:
      break;
  }
}

[[gnu::noinline]] void Window::EventQueue::pushBackMakingRoom(Pending p) {
  if (head_ > 32 && head_ * 2 > items_.size()) {   // never emptied for long: its taken room goes
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  if (items_.capacity() == 0) items_.reserve(8);   // room for what an opening posts, made once
  items_.push_back(p);
}

bool Window::queued(int ev) const {
  return queue_.holds(ev);
}

[[gnu::hot]] void Window::post(int ev, int control) {
  queue_.pushBack({ev, control});
  // As wakeThreads(), told straight to the presenter.
  if (detail::hot.runningThread == 0) shown().wake();
}

void Window::selectAll() {
  acceptAll_ = true;
  acceptAllNext_ = 0;
  wakeThreads();
}

[[gnu::hot]] void Window::changed(int number) {
  if (open_) shown().controlChanged(*this, number);
}

void Window::displayOne(Control& c) {
  if (c.kind == Kind::Check)
    c.checked = c.use.number() != 0;
  else
    c.shown = format(c.def->picture, c.use);
}

[[gnu::noinline]] void Window::displayControl(int number) {
  if (Control* c = control(number)) {
    if (c->use.bound()) displayOne(*c);
    changed(number);
  }
}

[[gnu::cold, gnu::noinline]] const std::vector<detail::DisplayedControl>& Window::makeDisplayList() {
  detail::listDisplayed(controls_, ownDisplayList_);
  displayList_ = &ownDisplayList_;
  return ownDisplayList_;
}

// A procedure displays every control after each event: the walk reads one
// short list, and only the bound controls themselves.
[[gnu::hot]] void Window::display(int number) {
  if (number != 0) return displayControl(number);
  for (const detail::DisplayedControl& d : displayList_ ? *displayList_ : makeDisplayList()) {
    if (d.bound >= 0) displayOne(controls_[static_cast<std::size_t>(d.bound)]);
    changed(d.number);
  }
}

void Window::update(int number) {
  for (auto& c : controls_) {
    if (number != 0 && c.number != number) continue;
    if (!c.use.bound()) continue;
    if (c.kind == Kind::Check)
      c.use.setNumber(c.checked ? 1 : 0);
    else if (c.kind == Kind::Entry || c.kind == Kind::Text || c.kind == Kind::Spin ||
             c.kind == Kind::Combo)
      take(c.def->picture, c.shown, c.use);
  }
}

void Window::select(int number) {
  if (number == 0) {
    selectAll();
    return;
  }
  Control* c = control(number);
  if (!c) return;
  if (c->kind == Kind::Prompt && control(number + 1)) number = number + 1;
  focus_ = number;
  if (open_) shown().focusChanged(*this, number);
}

void Window::alert(int number, int code) {
  if (number == 0) {
    windowAlerts_.push_back(code);
  } else if (control(number)) {
    if (controlAlerts_.empty()) controlAlerts_.reserve(8);   // a procedure alerts a few keys at once
    controlAlerts_.emplace_back(number, code);
  }
}

// A few keys are alerted at a time: plain loops, kept short.
[[gnu::hot]] bool Window::alerted(int number, int code) const {
  if (number == 0) {
    for (int alertedCode : windowAlerts_)
      if (alertedCode == code) return true;
    return false;
  }
  for (const auto& [n, alertedCode] : controlAlerts_)
    if (n == number && alertedCode == code) return true;
  return false;
}

std::vector<int> Window::alertsOf(int number) const {
  std::vector<int> codes;
  for (const auto& [n, code] : controlAlerts_)
    if (n == number) codes.push_back(code);
  return codes;
}

void Window::setTimer(int hundredths) {
  timer_ = hundredths;
  if (open_) shown().windowChanged(*this);
}

bool Window::create(int number, ControlDef d) {
  if (number <= 0 || control(number)) return false;
  Control c;
  c.number = number;
  d.children.clear();
  takeDefinition(c, ownDefs_.emplace_back(std::move(d)));
  if (c.use.bound()) c.shown = format(c.def->picture, c.use);
  controls_.push_back(std::move(c));
  displayList_ = nullptr;
  ++remade_;
  changed(number);
  return true;
}

void Window::destroy(int first, int last) {
  if (last < first) last = first;
  std::vector<int> gone;
  for (const auto& c : controls_)
    if (c.number >= first && c.number <= last) {
      gone.push_back(c.number);
      ownDefs_.remove_if([&](const ControlDef& d) { return &d == c.def; });
    }
  if (gone.empty()) return;
  controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                                 [&](const Control& c) { return c.number >= first && c.number <= last; }),
                  controls_.end());
  displayList_ = nullptr;
  ++remade_;
  auto within = [&](const auto& entry) { return entry.first >= first && entry.first <= last; };
  std::erase_if(controlAlerts_, within);
  std::erase_if(names_, within);
  if (focus_ >= first && focus_ <= last) focus_ = 0;
  for (int n : gone) changed(n);
}

int Window::number(std::string_view equate) const {
  for (const auto& c : controls_)
    if (c.number > FirstInternalNumber && c.def->equate == equate && !equate.empty()) return c.number;
  return 0;
}

// The controls loaded with the window lie in number order after the menu's
// entries, and each numbered menu entry where menuAt_ says, unless some were
// destroyed since; numbers are unique.
[[gnu::hot]] Control* Window::control(int number) {
  if (number > 0) [[likely]] {
    const std::size_t i = firstLoaded_ + static_cast<std::size_t>(number - 1);
    if (i < controls_.size() && controls_[i].number == number) [[likely]]
      return &controls_[i];
  }
  return controlElsewhere(number);
}

[[gnu::noinline]] Control* Window::controlElsewhere(int number) {
  if (number == 0) return nullptr;
  if (number < 0 && static_cast<std::size_t>(-number) <= menuAt_.size()) {
    const std::size_t i = menuAt_[static_cast<std::size_t>(-number - 1)];
    if (i < controls_.size() && controls_[i].number == number) return &controls_[i];
  }
  for (auto& c : controls_)
    if (c.number == number) return &c;
  return nullptr;
}

int Window::firstControl() const { return nextNumber_ > 1 ? 1 : 0; }
int Window::lastControl() const { return nextNumber_ - 1; }

void Window::setText(int number, std::string_view text) {
  modify(number, [&](Control& c) { setControlText(c, text); });
}

void Window::setName(int number, std::string_view name) {
  modify(number, [&](Control& c) {
    for (auto& [n, given] : names_)
      if (n == c.number) {
        given = name;
        return;
      }
    names_.emplace_back(c.number, name);
  });
}

const std::string& Window::nameOf(int number) const {
  static const std::string none;
  for (const auto& [n, given] : names_)
    if (n == number) return given;
  return none;
}

[[gnu::hot]] void Window::enable(int number, bool on) {
  modify(number, [&](Control& c) { c.enabled = on; });
}

[[gnu::hot]] void Window::hide(int number, bool on) {
  modify(number, [&](Control& c) { c.hidden = on; });
}

[[gnu::hot]] void Window::setSelected(int number, int row) {
  modify(number, [&](Control& c) { c.selected = row; });
}

[[gnu::hot]] void Window::setThumb(int number, int thumb) {
  modify(number, [&](Control& c) { c.thumb = std::clamp(thumb, 0, 100); });
}

void Window::setVScroll(int number, bool on) {
  modify(number, [&](Control& c) { c.vscroll = on; });
}

void Window::setRange(int number, int low, int high) {
  modify(number, [&](Control& c) { c.low = low; c.high = high; });
}

void Window::setGeometry(int number, Rect at) {
  modify(number, [&](Control& c) { c.at = at; });
}

void Window::setHScroll(int number, bool on) {
  modify(number, [&](Control& c) { c.hscroll = on; });
}

void Window::setExtent(int number, int w, int h) {
  modify(number, [&](Control& c) { c.extentW = std::max(0, w); c.extentH = std::max(0, h); });
}

Rect Window::imageSize(int number) {
  Control* c = control(number);
  if (!c) return {};
  if (open_) {
    const Rect measured = shown().imageSize(*this, number);
    if (measured.w > 0 && measured.h > 0) return measured;
  }
  return pageInDialogUnits(c->use.bound() && !c->shown.empty() ? c->shown : c->text);
}

[[gnu::hot]] int Window::visibleRows(int number) const {
  const Control* c = control(number);
  if (!c) return 0;
  constexpr int RowHeight = 9, HeaderHeight = 10;
  int header = c->header ? HeaderHeight : 0;
  return std::max(1, (c->at.h - header) / RowHeight);
}

void Window::setTitle(std::string_view title) {
  title_ = title;
  retitled_ = true;
  if (open_) shown().windowChanged(*this);
}

void Window::setGeometry(Rect at) {
  at_ = at;
  if (open_) shown().windowChanged(*this);
}

void Window::setMinimumSize(int w, int h) {
  minW_ = w;
  minH_ = h;
  if (open_) shown().windowChanged(*this);
}

void Window::setStatusText(int zone, std::string_view text) {
  if (zone < 1) return;
  if (static_cast<std::size_t>(zone) > status_.size()) status_.resize(zone);
  status_[zone - 1] = text;
  if (open_) shown().windowChanged(*this);
}

std::string Window::statusText(int zone) const {
  if (zone < 1 || static_cast<std::size_t>(zone) > status_.size()) return {};
  return status_[zone - 1];
}

// Text past what the entry holds is cut with the warning beep, as typing
// stops at the end of a full entry; nothing is cut later behind the user's back.
std::string_view Window::withinLimit(int number, std::string_view text) const {
  const std::size_t limit = textLimit(number);
  if (limit == 0 || text.size() <= limit) return text;
  shown().beep();
  return cutUtf8(text, limit);
}

void Window::userTyped(int number, std::string_view text) {
  if (Control* c = control(number)) {
    c->shown = withinLimit(number, text);
    post(event::Accepted, number);
  }
}

void Window::userEdit(int number, std::string_view text) {
  if (Control* c = control(number)) c->shown = withinLimit(number, text);
}

std::size_t Window::textLimit(int number) const {
  const Control* c = control(number);
  if (!c || c->kind != Kind::Entry) return 0;
  const Picture pic = Picture::parse(c->def->picture);
  if (pic.kind != Picture::Kind::Text) return 0;
  std::size_t limit = static_cast<std::size_t>(pic.width);
  if (c->use.bound() && c->use.type == FieldType::String && c->use.size > 0)
    limit = std::min(limit, static_cast<std::size_t>(c->use.size));
  return limit;
}

void Window::explainRefusedInput(int number) {
  const Control* c = control(number);
  if (!c || !c->use.bound()) return;
  std::string hint = inputHint(c->def->picture, c->use);
  if (hint.empty()) return;
  const Control* prompt = control(number - 1);
  if (prompt && prompt->kind == Kind::Prompt) {
    std::string name = withoutAccessMark(prompt->text);
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
    if (!name.empty()) hint = name + ": " + hint;
  }
  shown().inputRefused(*this, number, hint);
}

void Window::userAccept(int number) {
  Control* c = control(number);
  if (!c || !c->enabled) return;
  if (c->def->action == StdAction::Close) {
    userClose();
    return;
  }
  if (c->def->action != StdAction::None) shown().standardAction(*this, c->def->action);
  post(event::Accepted, number);
}

void Window::userCheck(int number, bool on) {
  if (Control* c = control(number)) {
    c->checked = on;
    post(event::Accepted, number);
  }
}

[[gnu::hot]] void Window::userSelect(int number, int row) {
  Control* c = control(number);
  if (!c) return;
  c->selected = row;
  if (c->kind == Kind::Sheet) post(event::TabChanging, number);
  post(event::NewSelection, number);
}

[[gnu::hot]] void Window::userKey(int number, int code, std::string_view character) {
  setKeyCode(code, character);
  Control* c = control(number);
  const bool isAlerted = alerted(0, code) || (c && number != 0 && alerted(number, code));
  if (isAlerted) {
    post(event::AlertKey, number);
    return;
  }
  if (!c || c->kind != Kind::List) return;
  switch (code) {
    case key::Up: post(event::ScrollUp, number); return;
    case key::Down: post(event::ScrollDown, number); return;
    case key::PgUp: post(event::PageUp, number); return;
    case key::PgDn: post(event::PageDown, number); return;
    case key::Home: post(event::ScrollTop, number); return;
    case key::End: post(event::ScrollBottom, number); return;
    case key::MouseLeft2: case key::Enter: post(event::Accepted, number); return;
    default:
      // Any other character typed in a list reaches the procedure as an alert key.
      if (!character.empty()) post(event::AlertKey, number);
  }
}

[[gnu::hot]] void Window::userScroll(int number, int scrollEvent) { post(scrollEvent, number); }

void Window::userSpin(int number, int steps) {
  Control* c = control(number);
  if (!c || c->kind != Kind::Spin || !c->enabled) return;
  const std::string picture = c->def->picture.empty() ? "n10" : c->def->picture;
  const std::int64_t now = parseNumber(picture, c->shown).value_or(c->use.bound() ? c->use.number() : c->low);
  const std::int64_t next = std::clamp<std::int64_t>(now + static_cast<std::int64_t>(steps) * std::max(1, c->def->step),
                                                     c->low, std::max(c->low, c->high));
  if (c->use.bound()) c->use.setNumber(next);
  c->shown = c->use.bound() ? format(c->def->picture, c->use) : std::to_string(next);
  changed(number);
  post(event::NewSelection, number);
}

[[gnu::hot]] void Window::userDragThumb(int number, int thumb) {
  if (Control* c = control(number)) {
    c->thumb = std::clamp(thumb, 0, 100);
    post(event::ScrollDrag, number);
  }
}

void Window::userClose() { post(event::CloseWindow); }

void Window::userFocus(int number) {
  if (number == 0) {
    post(event::GainFocus);
    return;
  }
  if (control(number)) focus_ = number;
}

void Window::userResize(Rect at) {
  if (minW_ > 0) at.w = std::max(at.w, minW_);
  if (minH_ > 0) at.h = std::max(at.h, minH_);
  at_ = at;
  post(event::Sized);
}

void Window::timerTick() {
  if (!open_ || timer_ <= 0 || timerPending_) return;
  timerPending_ = true;
  post(event::Timer);
}

bool closeOtherWindows(const Window& keep) {
  std::vector<Window*> others;
  for (Window* w : windows)
    if (w != &keep) others.push_back(w);
  for (Window* w : others) w->post(event::CloseDown);
  // Each window either closes or, having refused, waits idle for its next event.
  auto settled = [&keep] {
    for (Window* w : windows)
      if (w != &keep && !w->idle()) return false;
    return true;
  };
  waitUntil(settled);
  for (Window* w : windows)
    if (w != &keep) return false;
  return true;
}

std::string accessibleName(const Window& window, const Control& control) {
  if (const std::string& given = window.nameOf(control.number); !given.empty()) return given;
  if (!control.def->name.empty()) return control.def->name;
  auto saysSomething = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char ch) { return std::isalnum(ch) != 0; });
  };
  switch (control.kind) {
    case Kind::Button: case Kind::MenuItem: case Kind::Menu: case Kind::Check: case Kind::Radio:
    case Kind::Tab: case Kind::Prompt:
      if (!control.text.empty() && (saysSomething(control.text) || control.def->tip.empty()))
        return withoutAccessMark(control.text);
      break;
    default:
      break;
  }
  // An entry is named by its prompt: the one with its equate and ":PROMPT", or the prompt before it.
  const auto& all = window.controls();
  for (const auto& c : all)
    if (c.kind == Kind::Prompt && !control.def->equate.empty() && c.def->equate == control.def->equate + ":PROMPT")
      return withoutAccessMark(c.text);
  for (std::size_t i = 1; i < all.size(); ++i)
    if (all[i].number == control.number && all[i - 1].kind == Kind::Prompt && control.number > 0)
      return withoutAccessMark(all[i - 1].text);
  if (!control.def->tip.empty()) return control.def->tip;
  if (!control.def->message.empty()) return control.def->message;
  if (!control.text.empty()) return withoutAccessMark(control.text);
  std::string name = control.def->equate;
  if (!name.empty() && name[0] == '?') name.erase(0, 1);
  return name;
}

}  // namespace rt
