// The start-up look at CONTROL: whether the office settings record exists.
#pragma once

// Opens CONTROL directly (others may not write meanwhile), reads its first
// record in physical order and closes it again. False whatever prevents the
// read: a missing or locked file, or no record.
bool SettingsRecordExists();
