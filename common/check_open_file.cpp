// CheckOpenFile: open, and on the way recover a locked file, create a missing
// one or rebuild damaged keys; whatever cannot be mended ends the program.
#include "common/check_open_file.h"

#include "common/standard_message.h"
#include "runtime/dialog.h"
#include "runtime/window.h"

namespace {

// An open may wait, up to ten seconds for a holder to let go: the busy
// pointer is up meanwhile, and what was up before comes back.
class BusyWhileOpening {
 public:
  BusyWhileOpening() : before_(rt::cursor()) { rt::setCursor(rt::Cursor::Busy); }
  ~BusyWhileOpening() { rt::setCursor(before_); }
  BusyWhileOpening(const BusyWhileOpening&) = delete;
  BusyWhileOpening& operator=(const BusyWhileOpening&) = delete;

 private:
  rt::Cursor before_;
};

}  // namespace

void CheckOpenFile(rt::DataFile& file) {
  BusyWhileOpening busy;
  const std::string& name = file.label();
  rt::Status s = file.open(rt::access::Shared);
  if (s.code == rt::err::FileLocked) {
    file.send("Recover=10");
    s = file.open(rt::access::Shared);
  }
  switch (s.code) {
    case rt::err::None:
    case rt::err::AlreadyOpen:
      return;
    case rt::err::FileMissing:
      if (rt::Status created = file.create(); !created.ok()) {
        StandardMessage(Message::FileCreationError, created, name);
        return;
      }
      if (rt::Status opened = file.open(rt::access::Shared); !opened.ok())
        StandardMessage(Message::CreatedFileOpenError, opened, name);
      return;
    case rt::err::InvalidFile:
      StandardMessage(Message::InvalidFile, s, name);
      return;
    case rt::err::KeysInvalid:
      StandardMessage(Message::InvalidKey, s, name);   // answered No, the program ends here
      if (rt::Status rebuilt = file.buildKeys(); !rebuilt.ok()) {
        StandardMessage(Message::KeyRebuildError, rebuilt, name);
        return;
      }
      s = file.open(rt::access::Shared);
      break;
    default:
      break;
  }
  if (s.ok()) return;
  StandardMessage(Message::FileAccessError, s, name);
  rt::halt(0, "Disk Error");
}
