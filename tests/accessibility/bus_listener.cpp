// The accessibility bus client of the screen-reader tests, on libatspi.
#include "accessibility/bus_listener.h"

#include <atspi/atspi.h>

#include <chrono>
#include <thread>

namespace a11y {
namespace {

using Clock = std::chrono::steady_clock;

// Takes over a string libatspi allocated: copies it and frees it. Null becomes an empty string,
// and g_free accepts null.
std::string take(gchar* text) {
  std::string s = text ? text : "";
  g_free(text);
  return s;
}

std::string roleOf(AtspiAccessible* a) { return take(atspi_accessible_get_role_name(a, nullptr)); }
std::string nameOf(AtspiAccessible* a) { return take(atspi_accessible_get_name(a, nullptr)); }

// The names of the labels inside a window (a message box's text), not below tables.
void collectLabels(AtspiAccessible* a, std::string& out, int depth) {
  // The limits on depth and children bound the number of calls to the other program, and end the
  // walk even if its tree should loop.
  if (depth > 12) return;
  const int n = atspi_accessible_get_child_count(a, nullptr);
  for (int i = 0; i < n && i < 200; ++i) {
    AtspiAccessible* c = atspi_accessible_get_child_at_index(a, i, nullptr);
    if (!c) continue;
    const AtspiRole role = atspi_accessible_get_role(c, nullptr);
    if (role == ATSPI_ROLE_LABEL) out += nameOf(c) + "\n";
    if (role != ATSPI_ROLE_TABLE && role != ATSPI_ROLE_LIST) collectLabels(c, out, depth + 1);
    g_object_unref(c);
  }
}

// Searches depth first, testing a control before its own children. The caller owns the reference
// returned and must release it. A table or list can itself be found, but nothing inside one is.
AtspiAccessible* findIn(AtspiAccessible* a, AtspiRole role, const std::string& name, int depth) {
  if (depth > 14) return nullptr;
  const int n = atspi_accessible_get_child_count(a, nullptr);
  for (int i = 0; i < n && i < 300; ++i) {
    AtspiAccessible* c = atspi_accessible_get_child_at_index(a, i, nullptr);
    if (!c) continue;
    const AtspiRole r = atspi_accessible_get_role(c, nullptr);
    if (r == role && nameOf(c) == name) return c;
    if (r != ATSPI_ROLE_TABLE && r != ATSPI_ROLE_LIST) {
      if (AtspiAccessible* found = findIn(c, role, name, depth + 1)) {
        g_object_unref(c);
        return found;
      }
    }
    g_object_unref(c);
  }
  return nullptr;
}

// Returns the first application of that name, with a reference the caller must release, or null.
// The match is the one child the loop does not release.
AtspiAccessible* application(const std::string& app) {
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* found = nullptr;
  const int n = atspi_accessible_get_child_count(desktop, nullptr);
  for (int i = 0; i < n && !found; ++i) {
    AtspiAccessible* c = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (!c) continue;
    if (nameOf(c) == app) found = c;
    else g_object_unref(c);
  }
  g_object_unref(desktop);
  return found;
}

// press can look for these three roles only; any other text gives ATSPI_ROLE_INVALID, so a new
// role needs a line here.
AtspiRole roleNamed(const std::string& role) {
  if (role == "push button") return ATSPI_ROLE_PUSH_BUTTON;
  if (role == "menu item") return ATSPI_ROLE_MENU_ITEM;
  if (role == "page tab") return ATSPI_ROLE_PAGE_TAB;
  return ATSPI_ROLE_INVALID;
}

}  // namespace

struct BusListener::Impl {
  AtspiEventListener* listener = nullptr;
  // The zero point of Heard::atMs, set on construction and so before start is called.
  Clock::time_point started = Clock::now();
  bool initialised = false;
};

namespace {

// Called as waitFor runs the main context. The callback owns the event and frees it at the end, so
// everything kept is copied into h first.
void heardEvent(AtspiEvent* event, void* data) {
  auto* self = static_cast<BusListener*>(data);
  Heard h;
  h.type = event->type ? event->type : "";
  h.detail1 = event->detail1;
  if (G_VALUE_HOLDS_STRING(&event->any_data)) {
    const gchar* text = g_value_get_string(&event->any_data);
    h.data = text ? text : "";
  }
  // The path is held in the local object, so reading it asks the program nothing and is allowed in
  // quiet mode.
  if (event->source) h.path = ATSPI_OBJECT(event->source)->path ? ATSPI_OBJECT(event->source)->path : "";
  if (self->quiet()) {
    // Nothing is asked of the program, which may be busy: each event is heard
    // when it is sent.
  } else if (AtspiAccessible* source = event->source) {
    h.role = roleOf(source);
    h.name = nameOf(source);
    AtspiAccessible* p = atspi_accessible_get_parent(source, nullptr);
    // p is one owned reference moving upwards: the parent is fetched before the child is released.
    // A text in a panel of a frame gives the panel, then the frame; the application ends the loop
    // unrecorded, and its reference is released after it.
    for (int guard = 0; p && guard < 30; ++guard) {
      const AtspiRole role = atspi_accessible_get_role(p, nullptr);
      if (role == ATSPI_ROLE_APPLICATION || role == ATSPI_ROLE_DESKTOP_FRAME || role == ATSPI_ROLE_INVALID) break;
      h.ancestors.push_back(roleOf(p) + "|" + nameOf(p));
      AtspiAccessible* up = atspi_accessible_get_parent(p, nullptr);
      g_object_unref(p);
      p = up;
    }
    if (p) g_object_unref(p);
    if (h.type.rfind("window:", 0) == 0) collectLabels(source, h.ownText, 0);
  }
  self->record(std::move(h));
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

}  // namespace

BusListener::BusListener() : impl_(new Impl) {}

BusListener::~BusListener() {
  if (impl_->listener) {
    // These must stay the same types as in start, since each registration is undone by its type.
    // The listener is released before atspi_exit shuts the library down.
    for (const char* type : {"window:activate", "focus:", "object:state-changed:focused",
                             "object:property-change:accessible-value"})
      atspi_event_listener_deregister(impl_->listener, type, nullptr);
    g_object_unref(impl_->listener);
  }
  if (impl_->initialised) atspi_exit();
  delete impl_;
}

void BusListener::record(Heard h) {
  h.atMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - impl_->started).count();
  heard_.push_back(std::move(h));
}

bool BusListener::start(std::string& why) {
  if (atspi_init() > 1) {   // 0 initialised now, 1 already
    why = "libatspi could not reach the accessibility bus";
    return false;
  }
  impl_->initialised = true;
  // The listener keeps this address for its callbacks, so the object must stay in place while it
  // listens.
  impl_->listener = atspi_event_listener_new(heardEvent, this, nullptr);
  for (const char* type : {"window:activate", "focus:", "object:state-changed:focused",
                           "object:property-change:accessible-value"}) {
    GError* error = nullptr;
    if (!atspi_event_listener_register(impl_->listener, type, &error)) {
      why = std::string("cannot listen for ") + type + ": " + (error ? error->message : "?");
      if (error) g_error_free(error);
      return false;
    }
  }
  return true;
}

// The condition is tested before the time limit, so one that already holds succeeds even with ms
// at 0. The inner loop hands out all pending events without blocking, and the short sleep keeps
// the wait from spinning.
bool BusListener::waitFor(const std::function<bool()>& done, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() >= until) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {}
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool BusListener::appPresent(const std::string& app) {
  AtspiAccessible* a = application(app);
  if (!a) return false;
  g_object_unref(a);
  return true;
}

// Also false when the control has no action interface or the action fails. The application can be
// released as soon as the search ends, since the control found holds a reference of its own.
bool BusListener::press(const std::string& app, const std::string& role, const std::string& name) {
  AtspiAccessible* a = application(app);
  if (!a) return false;
  AtspiAccessible* control = findIn(a, roleNamed(role), name, 0);
  g_object_unref(a);
  if (!control) return false;
  bool pressed = false;
  if (AtspiAction* action = atspi_accessible_get_action_iface(control)) {
    pressed = atspi_action_do_action(action, 0, nullptr);
    g_object_unref(action);
  }
  g_object_unref(control);
  return pressed;
}

}  // namespace a11y
