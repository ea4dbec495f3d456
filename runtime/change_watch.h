// Live lists: a window is told when another process or station commits to a
// data file it shows. While a ChangeWatch lives, the presenter looks at the
// file every ChangeCheckInterval (checkFileChanges); when the file changed
// elsewhere since the last look, the window gets the event FileChanged (at
// most one waits in its queue). A look reads no record: SQLite's data version,
// or the notifications the server delivered (runtime/data_file.h,
// changesElsewhere); the program's own writes never count.
#pragma once
#include <chrono>
#include <cstdint>

#include "runtime/data_file.h"
#include "runtime/window.h"

namespace rt {

constexpr std::chrono::milliseconds ChangeCheckInterval{250};

class ChangeWatch {
 public:
  // `file` must be open; the watch starts from its state now. The event comes
  // for `control` (the list that shows the file).
  ChangeWatch(DataFile& file, Window& window, int control);
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Looks once; true when the window was told.
  bool check();

 private:
  DataFile& file_;
  Window& window_;
  int control_;
  std::uint64_t seen_ = 0;
};

// For presenters and drivers: looks at every watched file once (nothing to do
// while no watch lives). Returns how many windows were told.
int checkFileChanges();
// Whether any watch lives: while none does, nobody need look.
bool anyChangeWatches();

}  // namespace rt
