// What a view reads with: its own cursor and the spans of its fields in the
// record. A view that goes leaves it with its file, and the file's next view
// reads with it, so that making a view allocates nothing once one was made.
#pragma once
#include <cstdint>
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
  // The keys named last with their orders (a browse's two tabs, say), so
  // that a view set again and again in an order it was set in lately (a
  // browse's every page from an end, every located page) finds it without
  // going through the file's keys; a longer name is looked up each time.
  struct NamedOrder {
    int order = -1;                  // the empty name's, the physical order
    std::uint8_t size = 0;
    char name[27] = {};
  };
  NamedOrder named[2];
  std::uint8_t nextNamed = 0;       // the one a new name takes
};

}  // namespace rt::detail
