// The watches of live lists and the presenters' look at them.
#include "runtime/change_watch.h"

#include <algorithm>
#include <vector>

namespace rt {
namespace {

std::vector<ChangeWatch*>& watches() {
  static std::vector<ChangeWatch*> all;
  return all;
}

}  // namespace

ChangeWatch::ChangeWatch(DataFile& file, Window& window, int control)
    : file_(file), window_(window), control_(control) {
  seen();
  watches().push_back(this);
}

ChangeWatch::~ChangeWatch() {
  auto& all = watches();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ChangeWatch::seen() { seen_ = file_.changesElsewhere(); }

bool ChangeWatch::check() {
  if (!file_.isOpen() || !window_.isOpen()) return false;
  const std::uint64_t now = file_.changesElsewhere();
  if (now == seen_) return false;
  seen_ = now;
  if (window_.queued(event::FileChanged)) return false;
  window_.post(event::FileChanged, control_);
  return true;
}

int checkFileChanges() {
  int told = 0;
  const std::vector<ChangeWatch*> copy = watches();   // a post may run nothing, but be safe
  for (ChangeWatch* w : copy)
    if (std::find(watches().begin(), watches().end(), w) != watches().end() && w->check()) ++told;
  return told;
}

bool anyChangeWatch() { return !watches().empty(); }

}  // namespace rt
