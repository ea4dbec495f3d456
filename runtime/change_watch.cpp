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
    : file_(file), window_(window), control_(control), seen_(file.changesElsewhere()) {
  watches().push_back(this);
}

ChangeWatch::~ChangeWatch() {
  auto& all = watches();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool ChangeWatch::check() {
  if (!file_.isOpen() || !window_.isOpen()) return false;
  const std::uint64_t now = file_.changesElsewhere();
  if (now == seen_) return false;
  seen_ = now;
  if (window_.queued(event::FileChanged)) return false;
  window_.post(event::FileChanged, control_);
  return true;
}

bool anyChangeWatches() { return !watches().empty(); }

int checkFileChanges() {
  // Posting an event runs no thread, so no watch comes or goes meanwhile.
  int told = 0;
  for (ChangeWatch* w : watches()) told += w->check() ? 1 : 0;
  return told;
}

}  // namespace rt
