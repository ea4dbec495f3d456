// The browse thumb: building the stop tables of the order in force, placing
// the thumb for the highlighted record, and locating the record a dragged
// thumb stands for.
#include <algorithm>
#include <array>
#include <cctype>

#include "common/standard_message.h"
#include "maintenance/paging.h"
#include "maintenance/thumb_stops.h"

static_assert(ThumbTable::Stops == ThumbStopCount);

namespace {

// Reads the first (forward) or last record of the order into the buffer;
// false at the end of the order or after a reported read error.
bool readEnd(PagingState& page, bool last) {
  ReopenView(page);
  rt::Status s = last ? page.view.previous() : page.view.next();
  if (s.ok()) return true;
  if (s.code != rt::err::NoRecord) {
    StandardMessage(Message::RecordRetrievalError, s, page.instance.fileRow->name);
    page.window->post(rt::event::CloseWindow);
  }
  return false;
}

}  // namespace

void BuildThumbStops(PagingState& page) {
  if (!KeyField(page).bound()) return;
  rt::DataFile& file = page.instance.file();
  rt::DataFile::ReadStamp& built = page.ThumbStopsRead[static_cast<std::size_t>(&ActiveStops(page) - page.ThumbStops.data())];
  const rt::DataFile::ReadStamp before = file.readStamp();
  if (before.same(built)) return;   // the same ends would give the same stops
  built = {};
  if (!readEnd(page, true)) return;
  rt::FieldRef key = KeyField(page);
  bool numeric = key.type != rt::FieldType::String;
  std::string highText(static_cast<const char*>(key.at), numeric ? 0 : static_cast<std::size_t>(key.size));
  std::int64_t highNumber = numeric ? key.number() : 0;
  if (!readEnd(page, false)) return;
  ThumbTable& stops = ActiveStops(page);
  if (numeric) {
    NumberStopsInit(static_cast<double>(key.number()), static_cast<double>(highNumber));
    for (std::size_t i = 0; i < ThumbTable::Stops; ++i) stops.setNumber(i, static_cast<Long>(NextNumberStop()));
  } else {
    std::string lowText(static_cast<const char*>(key.at), static_cast<std::size_t>(key.size));
    StringStopsInit(lowText, highText, key.size);
    for (std::size_t i = 0; i < ThumbTable::Stops; ++i) stops.setText(i, NextStringStop());
  }
  stops.markIfSorted();
  // Both ends read in one snapshot: the stops stand for the file as it was then.
  const rt::DataFile::ReadStamp after = file.readStamp();
  if (before.stretch != 0 && after.stretch == before.stretch) built = after;
}

namespace {

// Whether the stop comes at or after the value upper-cased: byte by byte, as
// unsigned characters.
bool atLeastUpperCased(std::string_view stop, std::string_view value) {
  const std::size_t n = std::min(stop.size(), value.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto a = static_cast<unsigned char>(stop[k]);
    const auto b = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(value[k])));
    if (a != b) return a > b;
  }
  return stop.size() >= value.size();
}

// The first stop `reached` holds for (1..100; 0: none). Whether the value
// reaches a stop up to the i-th climbs with i: for stops in order it is that
// stop, for stops out of order the highest up to it (ThumbTable::highest). It
// is looked for from where the last look ended, as the highlight mostly moves
// a little: in growing steps away from there, then by halves between the last
// i not reached and the first reached. A step reads a stop or two, a jump a
// few, instead of every stop up to it.
template <class Reached>
int firstReached(ThumbTable& stops, const Reached& reached) {
  if (!stops.sorted && stops.highest.empty()) [[unlikely]] {
    for (int i = 1; i <= ThumbStopCount; ++i)
      if (reached(i)) return i;
    return 0;
  }
  // Stops in order stand for themselves: one table either way keeps the
  // search to one loop.
  static constexpr auto self = [] {
    std::array<Byte, ThumbTable::Stops> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<Byte>(i);
    return table;
  }();
  const Byte* highest = stops.sorted ? self.data() : stops.highest.data();
  auto upTo = [&](int i) { return reached(highest[i - 1] + 1); };
  constexpr int None = ThumbStopCount + 1;   // reached past the last stop
  int low = 0, high = None;                  // !upTo(low), upTo(high), 0 and None standing outside
  const int from = std::clamp(stops.lastFound, 1, ThumbStopCount);
  if (upTo(from)) {
    high = from;
    for (int step = 1; high - step >= 1; step *= 2) {
      if (!upTo(high - step)) {
        low = high - step;
        break;
      }
      high -= step;
    }
  } else {
    low = from;
    for (int step = 1; low + step <= ThumbStopCount; step *= 2) {
      if (upTo(low + step)) {
        high = low + step;
        break;
      }
      low += step;
    }
  }
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    if (upTo(middle))
      high = middle;
    else
      low = middle;
  }
  stops.lastFound = high;
  return high <= ThumbStopCount ? high : 0;
}

}  // namespace

void ComputeThumbPos(PagingState& page) {
  const std::size_t order = ActiveIndex(page);
  const int field = page.keyFieldIndex[order];
  if (field < 0) return;   // the physical order has no stops
  ThumbTable& stops = page.ThumbStops[order];
  const rt::FieldRef key = page.instance.file().desc().field(page.instance.file().record(), field);
  if (!key.bound()) return;
  int found = 0;
  if (stops.numeric) {
    const auto number = key.number();
    found = firstReached(stops, [&](int i) { return stops.number(static_cast<std::size_t>(i - 1)) >= number; });
  } else {
    const std::string_view value = key.type == rt::FieldType::String
                                       ? std::string_view(static_cast<const char*>(key.at), static_cast<std::size_t>(key.size))
                                       : std::string_view();
    found = firstReached(stops, [&](int i) { return atLeastUpperCased(stops.text(static_cast<std::size_t>(i - 1)), value); });
  }
  // No stop qualifies: past the last one, which the list shows at the bottom.
  page.ThumbPos = static_cast<Byte>(found == 1 ? 0 : found == 0 ? ThumbStopCount : found);
}

void HandleThumbDrag(PagingState& page) {
  int p = page.window->control(page.controls.list)->thumb;
  if (p <= 1) {
    page.window->post(rt::event::ScrollTop, page.controls.list);
    return;
  }
  if (p >= ThumbStopCount) {
    page.window->post(rt::event::ScrollBottom, page.controls.list);
    return;
  }
  ThumbTable& stops = ActiveStops(page);
  rt::FieldRef key = KeyField(page);
  if (!key.bound()) return;
  if (stops.numeric)
    key.setNumber(stops.number(static_cast<std::size_t>(p - 1)));
  else
    key.setText(stops.text(static_cast<std::size_t>(p - 1)));
  page.Locate = LocateMode::ByValue;
  LocatePage(page);
}

// A step to either end puts the list there. Otherwise a read that brought
// every row it wanted leaves the list between the ends, and one that ran out
// of records stopped at the end it read towards: a step inside the page reads
// nothing, so the last read, not the step, tells which end.
void PlaceThumbWithoutStops(PagingState& page, int scrollEvent) {
  if (page.PageRows < ListRows(page) || scrollEvent == rt::event::ScrollTop)
    page.ThumbPos = 0;
  else if (scrollEvent == rt::event::ScrollBottom)
    page.ThumbPos = ThumbStopCount;
  else if (page.RowsWanted == 0)
    page.ThumbPos = ThumbStopCount / 2;
  else
    page.ThumbPos = page.ReadDirection == direction::Backward ? 0 : ThumbStopCount;
}
