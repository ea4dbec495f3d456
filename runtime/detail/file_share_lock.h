// Access modes between processes: an open file holds advisory locks (Linux
// open-file-description locks) that say what it does (reads, writes) and what
// it denies others; an open whose mode clashes with a holder's answers 32.
// Locks belong to the open, not to the process, and end with it.
#pragma once
#include <string>

#include "runtime/status.h"

namespace rt::detail {

// Clears the keys mark of the side file at `path`, if there is one: a new
// file is made where a damaged one was.
void clearKeysMark(const std::string& path);

// What an access mode does and denies.
struct ShareMode {
  bool reads, writes, denyRead, denyWrite;
};
ShareMode shareModeOf(int accessMode);

class ShareLock {
 public:
  ShareLock() = default;
  ~ShareLock() { release(); }
  ShareLock(const ShareLock&) = delete;
  ShareLock& operator=(const ShareLock&) = delete;

  // Takes the locks of `accessMode` (rt::access codes) on the file at `path`,
  // creating it when `create` is set. 32 when another holder's mode excludes
  // ours (after waiting up to `waitSeconds` for such holders to let go, the
  // runtime thread yielding meanwhile), 2 when the file is missing.
  Status acquire(const std::string& path, int accessMode, bool create, int waitSeconds = 0);
  void release();
  bool held() const { return fd_ >= 0; }

  // The file's keys must be rebuilt: a mark in the side file (its first byte,
  // apart from the marker bytes the locks are on), so that the next open of
  // any station answers 46 until a rebuild clears it. Kept only where the
  // side file can be written.
  void markKeysInvalid();
  bool keysMarkedInvalid() const;
  void clearKeysMark();

 private:
  Status tryAcquire(const std::string& path, int accessMode, bool create);
  int fd_ = -1;
};

}  // namespace rt::detail
