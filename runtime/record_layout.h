// Declarations of a keyed data file: its label, field prefix, fields (name,
// type, place in the record structure, width) and keys. The keyed-file driver
// works from these; the program declares its three files with them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/fields.h"

namespace rt {

struct FieldDesc {
  std::string name;        // "COMPANY"
  FieldType type;
  std::size_t offset;      // offsetof in the record structure
  int size;                // String: length; Decimal: bytes; Long 4; Byte 1
};

namespace keyopt {
constexpr int Duplicates = 0x01;   // duplicates allowed
constexpr int NoCase = 0x02;       // string values order and compare ignoring letter case
constexpr int Optional = 0x04;
constexpr int Primary = 0x10;
}  // namespace keyopt

struct KeyDesc {
  std::string name;        // "CUS:PRI:CUSTOMERID"
  int field;               // index into FileDesc::fields (one component)
  int options;             // keyopt bits
  bool unique() const { return (options & keyopt::Duplicates) == 0; }
  bool primary() const { return (options & keyopt::Primary) != 0; }
};

// Aligned so that its fields and keys, which every read looks at, share a line.
struct alignas(64) FileDesc {
  std::string label;       // "CUSTOMERS": the file name and table name
  std::string prefix;      // "CUS"
  std::size_t recordSize;  // sizeof the record structure
  std::vector<FieldDesc> fields;
  std::vector<KeyDesc> keys;

  // A typed reference to field i of a record at `record`.
  FieldRef field(void* record, int i) const;
  int fieldIndex(const std::string& name) const;   // -1 when missing
  const KeyDesc* key(const std::string& name) const;
};

}  // namespace rt
