// Share modes on advisory locks. Four marker bytes say what the holders do and
// deny: 1 reads, 2 writes, 3 denies reading, 4 denies writing; each holder keeps
// a shared lock on the bytes that apply to it. An open first checks that no
// other holder's marker clashes with its own mode, then takes its markers;
// flock() on the same descriptor makes check and take one step. The file's
// content is only its first byte: 'K' when the keys must be rebuilt.
#include "runtime/detail/file_share_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "runtime/data_file.h"
#include "runtime/detail/file_errors.h"
#include "runtime/wait.h"

namespace rt::detail {
namespace {

constexpr off_t Reads = 1, Writes = 2, DeniesRead = 3, DeniesWrite = 4;
constexpr off_t KeysMark = 0;
constexpr char KeysInvalid = 'K';

// Whether another open holds a lock on `byte`.
bool othersHold(int fd, off_t byte) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = byte;
  probe.l_len = 1;
  probe.l_pid = 0;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;
  return probe.l_type != F_UNLCK;
}

bool mark(int fd, off_t byte) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  lock.l_pid = 0;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Takes the lock under which an open checks and takes its markers. Another
// of our opens keeps it for microseconds; a program that keeps it longer
// (not one of ours) would hold up every window were it waited for in
// flock(), so it is waited for by yielding, and after a second the file
// counts as locked.
constexpr auto LockStepWait = std::chrono::seconds(1);

bool lockStep(int fd) {
  const auto giveUp = WaitClock::now() + LockStepWait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || WaitClock::now() >= giveUp) return false;
    pauseFor(std::chrono::milliseconds(1));
  }
}

}  // namespace

ShareMode shareModeOf(int accessMode) {
  int what = accessMode & 0x0F;
  int deny = accessMode & 0xF0;
  ShareMode m{};
  m.reads = what == access::ReadOnly || what == access::ReadWrite;
  m.writes = what == access::WriteOnly || what == access::ReadWrite;
  m.denyRead = deny == access::DenyAll || deny == access::DenyRead || deny == 0;
  m.denyWrite = deny == access::DenyAll || deny == access::DenyWrite || deny == 0;
  return m;
}

Status ShareLock::acquire(const std::string& path, int accessMode, bool create, int waitSeconds) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  for (;;) {
    Status s = tryAcquire(path, accessMode, create);
    if (s.code != err::FileLocked || std::chrono::steady_clock::now() >= giveUp) return s;
    pauseFor(std::chrono::milliseconds(50));   // the other windows go on meanwhile
  }
}

Status ShareLock::tryAcquire(const std::string& path, int accessMode, bool create) {
  release();
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  int refused = fd < 0 ? errno : 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Missing only when nothing else stood in the way: a side file that could
    // not be made is the folder's fault, and says so.
    if (errno == ENOENT && (refused == 0 || refused == ENOENT)) return failure(err::FileMissing);
    int why = errno == ENOENT ? refused : errno;
    return driverFailure(why, path + ": " + std::strerror(why));
  }
  ShareMode m = shareModeOf(accessMode);
  if (!lockStep(fd)) {
    ::close(fd);
    return failure(err::FileLocked);
  }
  bool clash = (m.reads && othersHold(fd, DeniesRead)) || (m.writes && othersHold(fd, DeniesWrite)) ||
               (m.denyRead && othersHold(fd, Reads)) || (m.denyWrite && othersHold(fd, Writes));
  bool marked = !clash && (!m.reads || mark(fd, Reads)) && (!m.writes || mark(fd, Writes)) &&
                (!m.denyRead || mark(fd, DeniesRead)) && (!m.denyWrite || mark(fd, DeniesWrite));
  flock(fd, LOCK_UN);
  if (!marked) {
    ::close(fd);
    return failure(err::FileLocked);
  }
  fd_ = fd;
  return Status::success();
}

void ShareLock::markKeysInvalid() {
  if (fd_ >= 0 && ::pwrite(fd_, &KeysInvalid, 1, KeysMark) != 1) {
    // A side file we may only read: the open check finds the damage itself
    // when it lies at an end of an index, and the read reports it each time.
  }
}

bool ShareLock::keysMarkedInvalid() const {
  char c = 0;
  return fd_ >= 0 && ::pread(fd_, &c, 1, KeysMark) == 1 && c == KeysInvalid;
}

void ShareLock::clearKeysMark() {
  if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0) {
  }
}

void clearKeysMark(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  if (::ftruncate(fd, 0) != 0) {
  }
  ::close(fd);
}

void ShareLock::release() {
  if (fd_ >= 0) ::close(fd_);   // closing the descriptor ends its locks
  fd_ = -1;
}

}  // namespace rt::detail
