// Field references and look-ups over a file declaration.
#include "runtime/record_layout.h"

namespace rt {

// An index outside the list or a null record gives a default FieldRef, so the -1 that fieldIndex
// returns for a missing name may be passed straight in. Otherwise the reference points into the
// caller's record and lasts no longer than it.
FieldRef FileDesc::field(void* record, int i) const {
  FieldRef ref;
  if (i < 0 || i >= static_cast<int>(fields.size()) || record == nullptr) return ref;
  const FieldDesc& f = fields[static_cast<std::size_t>(i)];
  ref.type = f.type;
  ref.at = static_cast<char*>(record) + f.offset;
  switch (f.type) {
    case FieldType::String: ref.size = f.size; break;
    // Two digits a byte, less the sign's half: 5 bytes give 9 digits.
    case FieldType::Decimal: ref.size = 2 * f.size - 1; break;   // digits of a packed decimal
    case FieldType::Long: ref.size = 10; break;
    case FieldType::Byte: ref.size = 3; break;
    case FieldType::Text: ref.size = f.size; break;
  }
  return ref;
}

int FileDesc::fieldIndex(const std::string& name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i);
  return -1;
}

const KeyDesc* FileDesc::key(const std::string& name) const {
  for (const KeyDesc& k : keys)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace rt
