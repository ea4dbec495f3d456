// Cutting an edit down to the bytes an entry's field holds.
#include "runtime/qt/entry_limit.h"

#include <algorithm>

namespace rt::qt {
namespace {

std::size_t bytes(const QString& s) { return static_cast<std::size_t>(s.toUtf8().size()); }

// The longest start of `text` within `budget` bytes, never splitting a
// character (a surrogate pair stays whole).
QString startWithin(const QString& text, std::size_t budget) {
  std::size_t used = 0;
  int i = 0;
  while (i < text.size()) {
    const int step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const std::size_t size = bytes(text.mid(i, step));
    if (used + size > budget) break;
    used += size;
    i += step;
  }
  return text.left(i);
}

}  // namespace

LimitedEdit keepWithinLimit(const QString& before, const QString& after, int cursorAfter, std::size_t limitBytes) {
  if (limitBytes == 0 || bytes(after) <= limitBytes) return {after, cursorAfter, false};
  const int shorter = static_cast<int>(std::min(before.size(), after.size()));
  int head = 0;
  while (head < shorter && before.at(head) == after.at(head)) ++head;
  int tail = 0;
  while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail)) ++tail;
  const QString kept = after.left(head) + after.right(tail);
  if (bytes(kept) > limitBytes) {   // it was too long before the edit already
    const QString all = startWithin(after, limitBytes);
    return {all, static_cast<int>(all.size()), true};
  }
  const QString inserted = after.mid(head, after.size() - head - tail);
  const QString fits = startWithin(inserted, limitBytes - bytes(kept));
  return {after.left(head) + fits + after.right(tail), head + static_cast<int>(fits.size()), true};
}

}  // namespace rt::qt
