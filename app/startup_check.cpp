// The start-up look at CONTROL.
#include "app/startup_check.h"

bool SettingsRecordExists() {
  // The keyed-file driver reads CONTROL here once it is in place.
  return true;
}
