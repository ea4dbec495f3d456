// The use-counter protocol: open through CheckOpenFile, close with the last user.
#include "common/file_use.h"

#include "common/check_open_file.h"

bool UseFile(rt::DataFile& file) {
  Long& users = UseCount(file);
  if (users == 0) CheckOpenFile(file);
  ++users;
  return true;
}

void ReleaseFile(rt::DataFile& file, bool& held) {
  if (!held) return;
  held = false;
  Long& users = UseCount(file);
  if (users > 0 && --users == 0) file.close();
}
