// What a view reads with: its own cursor and the spans of its fields in the
// record. A view that goes leaves it with its file, and the file's next view
// reads with it, so that making a view allocates nothing once one was made.
#pragma once
#include <vector>

#include "runtime/detail/file_codec.h"
#include "runtime/detail/file_cursor.h"

namespace rt::detail {

struct ViewReader {
  explicit ViewReader(const FileDesc& desc) : cursor(desc, true) {}
  Cursor cursor;
  std::vector<Span> spans;
  // The fields, by place, that the spans were made for; none when they were
  // made from names.
  std::vector<int> fields;
  bool byPlaces = false;
};

}  // namespace rt::detail
