// Test helper: work as a user who may read the data set but not write it.
// As root (who may write anything) the work runs in a child process under the
// unprivileged user "nobody"; otherwise in a child as the same user, the
// permissions alone then standing in the way.
#pragma once
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "other_station.h"

// Runs `work` where the files can only be read; its result (0 = all as
// expected) is the child's exit code.
inline int asReader(std::function<int()> work) {
  OtherStation reader([&](OtherStation&) {
    if (getuid() == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 97;
    }
    return work();
  });
  return reader.finish();
}
