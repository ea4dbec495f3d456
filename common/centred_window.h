// The start of the definition of a window the program centres over its frame
// in its usual font (the about window, the text entry, the recipient chooser):
// structure name, title and size.
#pragma once
#include "runtime/window.h"

inline rt::WindowDef CentredWindow(const char* structure, const char* title, int width, int height) {
  rt::WindowDef w;
  w.structure = structure;
  w.title = title;
  w.at = {0, 0, width, height};
  w.centered = true;
  w.font = {"MS Sans Serif", 8};
  return w;
}
