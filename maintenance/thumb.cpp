// The browse thumb: building the stop tables of the order in force, placing
// the thumb for the highlighted record, and locating the record a dragged
// thumb stands for.
#include <algorithm>
#include <cctype>
#include <cstdint>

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

// The highlighted record's key as the stops are compared with it.
struct ThumbKey {
  std::int64_t number = 0;
  std::string_view text;   // a string key as stored, upper-cased as it is compared
};

// Whether stop i (from 0) comes at or after the key: numbers as numbers,
// strings byte by byte as unsigned characters against the key upper-cased.
bool reaches(const ThumbTable& stops, std::size_t i, const ThumbKey& key) {
  if (stops.numeric) return stops.number(i) >= key.number;
  const std::string_view stop = stops.text(i);
  const std::size_t n = std::min(stop.size(), key.text.size());
  for (std::size_t k = 0; k < n; ++k) {
    const auto a = static_cast<unsigned char>(stop[k]);
    const auto b = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(key.text[k])));
    if (a != b) return a > b;
  }
  return stop.size() >= key.text.size();
}

// Whether the key reaches some stop up to the i-th (1..100). That climbs
// with i: for stops in order it is the i-th itself, for stops out of order
// the highest up to it (ThumbTable::highest).
[[gnu::noinline]] bool reachesUpTo(const ThumbTable& stops, int i, const ThumbKey& key) {
  const std::size_t at = static_cast<std::size_t>(i - 1);
  return reaches(stops, stops.sorted ? at : stops.highest[at], key);
}

// Stops out of order never looked at together yet: the first one reached.
[[gnu::cold, gnu::noinline]] int firstReachedInTurn(const ThumbTable& stops, const ThumbKey& key) {
  for (int i = 1; i <= ThumbStopCount; ++i)
    if (reaches(stops, static_cast<std::size_t>(i - 1), key)) return i;
  return 0;
}

// The first stop the key reaches (1..100; 0: none), looked for from where
// the last look ended (or where the key's move says it lands), as the
// highlight mostly moves a little: in growing steps away from there, then by
// halves between the last i not reached and the first reached. A step reads
// a stop or two, a jump a few, instead of every stop up to it.
int firstReached(ThumbTable& stops, const ThumbKey& key) {
  if (!stops.sorted && stops.highest.empty()) [[unlikely]] return firstReachedInTurn(stops, key);
  constexpr int None = ThumbStopCount + 1;   // reached past the last stop
  int low = 0, high = None;                  // not reached up to low, reached up to high
  const int from = std::clamp(stops.lastFound, 1, ThumbStopCount);
  const bool down = reachesUpTo(stops, from, key);
  (down ? high : low) = from;
  // Stepping, the i-th look lies 1, 3, 7, ... stops away from `from`.
  const int away = down ? -1 : 1;
  bool stepping = true;
  for (int reach = 1; high - low > 1; reach = 2 * reach + 1) {
    int i = (low + high) / 2;
    if (stepping) {
      i = from + away * reach;
      if (i < 1 || i > ThumbStopCount) {   // past an end: the answer lies between
        stepping = false;
        continue;
      }
    }
    const bool reached = reachesUpTo(stops, i, key);
    (reached ? high : low) = i;
    if (reached != down) stepping = false;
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
  ThumbKey probe;
  if (stops.numeric)
    probe.number = key.number();
  else if (key.type == rt::FieldType::String)
    probe.text = std::string_view(static_cast<const char*>(key.at), static_cast<std::size_t>(key.size));
  const int found = firstReached(stops, probe);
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
  // The record found has the stop's value or the next one after it.
  stops.lastFound = p;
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
