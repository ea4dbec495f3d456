// Another station with its settings form open: it holds CONTROL to read and
// write, as the form does, until the test lets it go.
#pragma once
#include "data/files.h"
#include "runtime/other_station.h"

inline int HoldSettingsFileAsItsFormDoes(OtherStation& self) {
  rt::TypedFile<ControlRecord> form(controlFileDesc());
  if (!form.open(rt::access::Shared).ok()) return 1;
  self.readyAndWait();
  return 0;
}
