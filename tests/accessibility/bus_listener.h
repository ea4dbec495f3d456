// What a screen reader hears: a client of the accessibility bus (libatspi)
// that records the window activations, focus changes and value changes the
// program sends, and finds and presses the program's controls the way an
// assistive tool does. No Qt here: the bus client runs on GLib.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace a11y {

// One event as heard, with what its source said about itself at that moment.
struct Heard {
  std::string type;       // "window:activate", "focus:", "object:state-changed:focused", ...
  int detail1 = 0;
  std::string role;       // the source's role name ("frame", "alert", "text", ...)
  std::string name;       // the source's name
  std::string data;       // a window event's text (the title)
  std::string path;       // the source's object path in its application
  std::vector<std::string> ancestors;   // "role|name" of each ancestor up to the application
  std::string ownText;    // for a window: the names of its labels, joined by "\n"
  long long atMs = 0;     // when it was heard, from the listener's start
};

class BusListener {
 public:
  BusListener();
  ~BusListener();
  BusListener(const BusListener&) = delete;
  BusListener& operator=(const BusListener&) = delete;

  // Connects to the accessibility bus of the current session and listens.
  bool start(std::string& why);
  // Lets the bus client work until `done` holds or `ms` pass.
  bool waitFor(const std::function<bool()>& done, int ms);

  const std::vector<Heard>& heard() const { return heard_; }
  void forget() { heard_.clear(); }

  // The running application of that name is on the bus.
  bool appPresent(const std::string& app);
  // Presses the first control of `role` and `name` in `app` (its first
  // action: "press" for buttons and menu items). False when none was found.
  bool press(const std::string& app, const std::string& role, const std::string& name);

  // Quiet: events are recorded with their type, data and source path only,
  // asking the program nothing, so their times are those they were sent at.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }

  void record(Heard h);   // from the listener callback

 private:
  struct Impl;
  Impl* impl_;
  std::vector<Heard> heard_;
  bool quiet_ = false;
};

}  // namespace a11y
