// The start-up look at CONTROL: whatever keeps its first record from being read
// (a missing or locked file, an empty one) counts as no settings record, and is
// not reported here: the user info form reports it when it opens the file.
#include "app/startup_check.h"

#include "data/files.h"

bool SettingsRecordExists() { return ReadControlDirectly().ok(); }
