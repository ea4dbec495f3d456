// CheckOpenFile: open, and on the way recover a locked file, create a missing
// one or rebuild damaged keys; whatever cannot be mended ends the program.
#include "common/check_open_file.h"

#include "common/standard_message.h"
#include "runtime/dialog.h"

namespace {

enum Message : Long { InvalidFile = 1, InvalidKey = 2, KeyRebuildError = 3, CreateError = 4, OpenCreatedError = 5,
                      FileAccessError = 30 };

}  // namespace

void CheckOpenFile(rt::DataFile& file) {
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
      if (!file.create().ok()) {
        StandardMessage(CreateError, name);
        return;
      }
      if (!file.open(rt::access::Shared).ok()) StandardMessage(OpenCreatedError, name);
      return;
    case rt::err::InvalidFile:
      StandardMessage(InvalidFile, name);
      return;
    case rt::err::KeysInvalid:
      StandardMessage(InvalidKey, name);   // answered No, the program ends here
      if (!file.buildKeys().ok()) {
        StandardMessage(KeyRebuildError, name);
        return;
      }
      s = file.open(rt::access::Shared);
      break;
    default:
      break;
  }
  if (s.ok()) return;
  StandardMessage(FileAccessError, name);
  rt::halt(0, "Disk Error");
}
