// Keeps an entry's text within the bytes its field holds after an edit: of
// what the edit put in (typed or pasted), only as much as fits is kept, cut
// between characters; what was there before stays where it was.
#pragma once
#include <QString>

#include <cstddef>

namespace rt::qt {

struct LimitedEdit {
  QString text;
  int cursor = 0;     // after what was kept of the edit
  bool cut = false;   // part of the edit did not fit: the warning beep is due
};

LimitedEdit keepWithinLimit(const QString& before, const QString& after, int cursorAfter, std::size_t limitBytes);

}  // namespace rt::qt
