// A window on a thread of its own that reads its own file while another
// thread waits: each press of Next reads the next product and shows it. The
// yielded-wait tests use it to show that other windows go on during a wait.
#pragma once
#include <string>

#include "data/data.h"
#include "runtime/data_file.h"
#include "runtime/window.h"

namespace testsupport {

using Products = rt::TypedFile<ProductsRecord>;

struct Reader {
  Products* file = nullptr;
  rt::Str<20> shown;
  int reads = 0;
};

inline Reader& reader() {
  static Reader r;
  return r;
}

// The window's procedure, for rt::start.
inline void ReaderWindow() {
  Reader& r = reader();
  rt::WindowDef def;
  def.structure = "TEST$READER";
  def.title = "Reader";
  def.at = {0, 0, 200, 60};
  def.controls = {rt::ControlDef{.kind = rt::Kind::Entry, .equate = "?PRODUCT", .picture = "s20", .use = r.shown},
                  rt::ControlDef{.kind = rt::Kind::Button, .equate = "?NEXT", .text = "Next"}};
  rt::Window window(def);
  window.open();
  while (window.accept()) {
    if (window.accepted() != window.number("?NEXT")) continue;
    if (!r.file->next().ok()) continue;
    r.shown = r.file->buffer().PRODUCT;
    ++r.reads;
    window.display();
  }
}

}  // namespace testsupport
