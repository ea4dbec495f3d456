// Copying and comparing fields between record images of one data file (the
// record buffer, a page row, a snapshot, a ditto copy), field by field so that
// the gaps between fields never count.
#pragma once
#include <cstring>
#include <vector>

#include "runtime/record_layout.h"

inline void CopyField(const rt::FieldRef& from, const rt::FieldRef& to) {
  if (from.type == rt::FieldType::String)
    std::memcpy(to.at, from.at, static_cast<std::size_t>(from.size));
  else
    to.setNumber(from.number());
}

inline void CopyFields(const rt::FileDesc& desc, void* from, void* to, const std::vector<int>& fields) {
  for (int i : fields) CopyField(desc.field(from, i), desc.field(to, i));
}

inline bool SameField(const rt::FieldRef& a, const rt::FieldRef& b) {
  if (a.type == rt::FieldType::String) return std::memcmp(a.at, b.at, static_cast<std::size_t>(a.size)) == 0;
  return a.number() == b.number();
}

// Whether two images of a record hold the same value in every field.
inline bool SameRecord(const rt::FileDesc& desc, void* a, void* b) {
  for (int i = 0; i < static_cast<int>(desc.fields.size()); ++i)
    if (!SameField(desc.field(a, i), desc.field(b, i))) return false;
  return true;
}
