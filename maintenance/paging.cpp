// The paging engine: the view, reading rows at either end of the page,
// scrolling, locating and rebuilding the page.
#include "maintenance/paging.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "common/standard_message.h"
#include "common/table_names.h"
#include "maintenance/paging_fields.h"

namespace {

// The instance's names resolved, the first time only: a name the file does
// not have halts here, before anything is kept, so a later window halts too.
const PagingNames& resolvedNames(const PagingInstance& instance) {
  if (instance.names.resolved) return instance.names;
  const rt::FileDesc& desc = instance.file().desc();
  assert(!instance.orders.empty() && "a paged file has at least one order");
  PagingNames names;
  names.viewFields.reserve(instance.viewFields.size());
  for (const std::string& name : instance.viewFields)
    names.viewFields.push_back(FieldIndexOf(desc, instance.table, name));
  names.keyFields.reserve(instance.orders.size());
  for (const PagingOrder& order : instance.orders) {
    assert((*order.key == '\0') == (order.keyField == nullptr) && "only the physical order has no key field");
    if (*order.key) KeyOf(desc, instance.table, order.key);
    names.keyFields.push_back(order.keyField ? FieldIndexOf(desc, instance.table, order.keyField) : -1);
  }
  for (int i : names.viewFields) {
    const rt::FieldDesc& f = desc.fields[static_cast<std::size_t>(i)];
    std::size_t bytes = 0;
    switch (f.type) {
      case rt::FieldType::String: bytes = static_cast<std::size_t>(f.size); break;
      case rt::FieldType::Long: bytes = sizeof(Long); break;
      case rt::FieldType::Byte: bytes = sizeof(Byte); break;
      case rt::FieldType::Decimal: bytes = sizeof(std::int64_t); break;
      case rt::FieldType::Text: names.viewTexts.push_back(i); continue;
    }
    if (!names.viewBytes.empty() && names.viewBytes.back().offset + names.viewBytes.back().length == f.offset)
      names.viewBytes.back().length += bytes;
    else
      names.viewBytes.push_back({f.offset, bytes});
  }
  names.resolved = true;
  instance.names = std::move(names);
  return instance.names;
}

bool forward(const PagingState& page) { return page.ReadDirection == direction::Forward; }

void setEditing(PagingState& page, bool on) {
  if (page.controls.change) page.window->enable(page.controls.change, on);
  if (page.controls.remove) page.window->enable(page.controls.remove, on);
}

// Rows from `first` on go, their memory with them.
[[gnu::noinline]] void dropRows(std::vector<PageRow>& rows, std::size_t first) {
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end());
}

// Rows `first` up to `last` (none: the end) leave `rows` for the spare rows.
[[gnu::noinline]] void toSpare(PagingState& page, std::vector<PageRow>& rows, std::size_t first,
                               std::size_t last = SIZE_MAX) {
  std::vector<PageRow>& spare = page.spareRows;
  const auto from = rows.begin() + static_cast<std::ptrdiff_t>(first);
  const auto to = last < rows.size() ? rows.begin() + static_cast<std::ptrdiff_t>(last) : rows.end();
  spare.insert(spare.end(), std::make_move_iterator(from), std::make_move_iterator(to));
  rows.erase(from, to);
}

// Part of the page stays (a line up or down): the rows read join it at the
// end read towards, and `over` rows at the other end leave it. One row for
// one (a line on a full page) trades places down the page, so no list's
// memory moves.
[[gnu::noinline]] void joinAtEnd(PagingState& page, int rows, int over) {
  std::vector<PageRow>& in = page.incomingRows;
  if (over == 1 && in.size() == 1) [[likely]] {
    rt::Queue<PageRow>& q = page.PageQueue;
    if (forward(page)) {
      swap(q.at(1), in[0]);
      for (int r = 2; r <= rows; ++r) swap(q.at(r - 1), q.at(r));
    } else {
      swap(q.at(rows), in[0]);
      for (int r = rows; r >= 2; --r) swap(q.at(r), q.at(r - 1));
    }
    page.spareRows.push_back(std::move(in[0]));
    in.pop_back();
    return;
  }
  if (forward(page)) {
    page.PageQueue.takeOut(1, over, page.spareRows);
    page.PageQueue.moveIn(page.PageQueue.count() + 1, in);
  } else {
    std::reverse(in.begin(), in.end());
    page.PageQueue.takeOut(rows - over + 1, over, page.spareRows);
    page.PageQueue.moveIn(1, in);
  }
}

// The rows a read brought join the page at the end it read towards, in one
// move: the page keeps the last `shown` rows in reading order (at least one),
// the rows beyond them at the other end leave it. A page read `anew` is the
// rows read alone, none at all when the read brought none.
void joinRows(PagingState& page, int shown, bool anew) {
  std::vector<PageRow>& in = page.incomingRows;
  if (in.empty() && !anew) return;
  const std::size_t keep = static_cast<std::size_t>(std::max(shown, 1));
  std::vector<PageRow>& spare = page.spareRows;
  if (in.size() > keep) [[unlikely]] toSpare(page, in, 0, in.size() - keep);   // read past already
  const int rows = page.PageQueue.count();
  const int over = anew ? rows : std::max(0, rows + static_cast<int>(in.size()) - static_cast<int>(keep));
  if (over == rows) [[likely]] {
    // The whole page leaves (a page down or up, a page from an end): the
    // lists trade places rather than move their rows, so no row passes
    // through memory the read did not touch already.
    if (!forward(page)) std::reverse(in.begin(), in.end());
    page.PageQueue.swap(in);
    if (spare.empty()) [[likely]]
      spare.swap(in);
    else
      toSpare(page, in, 0);
  } else {
    joinAtEnd(page, rows, over);
  }
  if (spare.size() > keep) [[unlikely]] dropRows(spare, keep);   // no more than a page of them
  page.PageRows = page.PageQueue.count();
}

}  // namespace

PagingState::PagingState(const PagingInstance& row)
    : instance(row),
      view(row.file(), std::span<const int>(resolvedNames(row).viewFields)),
      rows(PageQueue,
           [this](PageRow& r, int column) -> rt::FieldRef {
             if (column < 1 || column > static_cast<int>(viewFieldIndex.size())) return {};
             return instance.file().desc().field(r.record.image.data(),
                                                 viewFieldIndex[static_cast<std::size_t>(column - 1)]);
           }),
      viewFieldIndex(resolvedNames(row).viewFields),
      names(row.names),
      keyFieldIndex(row.names.keyFields) {
  spareRows.swap(row.keptRows);
  incomingRows.swap(row.keptRowList);
  if (row.keptStops.size() == row.orders.size()) {
    ThumbStops = std::move(row.keptStops);
    ThumbStopsRead = std::move(row.keptStopsRead);
    row.keptStops.clear();
    row.keptStopsRead.clear();
    return;
  }
  const rt::FileDesc& desc = row.file().desc();
  // The stops themselves are made when an order's stops are first built.
  ThumbStops.resize(row.orders.size());
  for (std::size_t i = 0; i < ThumbStops.size(); ++i) {
    if (keyFieldIndex[i] < 0) continue;
    ThumbTable& table = ThumbStops[i];
    const rt::FieldDesc& f = desc.fields[static_cast<std::size_t>(keyFieldIndex[i])];
    table.numeric = f.type != rt::FieldType::String;
    table.width = static_cast<std::size_t>(f.size);
    if (table.width > ThumbTable::blanks().size()) table.texts.assign(table.width * ThumbTable::Stops, ' ');
  }
  ThumbStopsRead.resize(ThumbStops.size());
}

PagingState::~PagingState() {
  if (instance.keptRows.empty()) {   // unless another window of the instance left its own
    PageQueue.swap(instance.keptRows);
    incomingRows.clear();
    incomingRows.swap(instance.keptRowList);
  }
  if (!instance.keptStops.empty()) return;   // another window of the instance left its own
  instance.keptStops = std::move(ThumbStops);
  instance.keptStopsRead = std::move(ThumbStopsRead);
}

void PagingState::attach(rt::Window& w, PagingControls c) {
  window = &w;
  controls = c;
}

std::size_t ActiveIndex(const PagingState& page) {
  const std::vector<PagingOrder>& orders = page.instance.orders;
  for (std::size_t i = 0; i < orders.size(); ++i)
    if (orders[i].order == page.ActiveOrder) return i;
  return 0;
}

const PagingOrder& ActiveKey(PagingState& page) { return page.instance.orders[ActiveIndex(page)]; }

ThumbTable& ActiveStops(PagingState& page) { return page.ThumbStops[ActiveIndex(page)]; }

rt::FieldRef KeyField(PagingState& page) {
  const int i = page.keyFieldIndex[ActiveIndex(page)];
  if (i < 0) return {};   // the physical order has no key field
  return page.instance.file().desc().field(page.instance.file().record(), i);
}

int ListRows(PagingState& page) { return page.window->visibleRows(page.controls.list); }

void ReopenView(PagingState& page) {
  page.view.close();
  if (rt::Status s = page.view.setOrder(ActiveKey(page).key); !s.ok()) StandardMessage(Message::ViewOpenError, s);
  if (rt::Status s = page.view.open(); !s.ok()) StandardMessage(Message::ViewOpenError, s);
}

// A row holds only values read from the file, each one its field can hold, so
// the view's fields are copied as they lie in memory.
void RowToRecord(PagingState& page, const PageRow& row) {
  auto* to = static_cast<unsigned char*>(page.instance.file().record());
  const unsigned char* from = row.record.image.data();
  for (const PagingNames::Bytes& b : page.names.viewBytes) std::memcpy(to + b.offset, from + b.offset, b.length);
  if (page.names.viewTexts.empty()) [[likely]] return;
  const rt::FileDesc& desc = page.instance.file().desc();
  for (int i : page.names.viewTexts) CopyField(desc.field(const_cast<unsigned char*>(from), i), desc.field(to, i));
}

namespace {

// The view placed on the boundary row, which the read then skips.
[[gnu::noinline]] void resetToBoundary(PagingState& page, const rt::ViewRecord& boundary) {
  page.view.reset(boundary);
  page.SkipBoundary = true;
}

// A row for the read beyond those it has: one off the end of the spare
// rows, or a new one (a window's first page).
[[gnu::noinline]] PageRow& newRow(PagingState& page) {
  std::vector<PageRow>& in = page.incomingRows;
  std::vector<PageRow>& spare = page.spareRows;
  if (spare.empty()) return in.emplace_back();
  in.push_back(std::move(spare.back()));
  spare.pop_back();
  return in.back();
}

// Reported, and the window asked to close: false.
[[gnu::cold, gnu::noinline]] bool readFailed(PagingState& page, const rt::Status& s) {
  StandardMessage(Message::RecordRetrievalError, s, page.instance.fileRow->name);
  page.window->post(rt::event::CloseWindow);
  return false;
}

// ReadRows; `anew`: the rows read replace the page, which is read from
// wherever the view is. The page's rows stay until then, and become spare
// rows as the rows read take their place.
bool readRows(PagingState& page, bool anew) {
  const int shown = ListRows(page);
  if (anew) page.PageRows = 0;
  // The page does not change until the rows read join it.
  const rt::ViewRecord* boundary = nullptr;
  page.SkipBoundary = false;
  if (page.PageRows > 0) {
    boundary = &page.PageQueue.at(forward(page) ? page.PageRows : 1).record;
    // A view still on the boundary record (the last read brought it) reads on
    // from there as the reset would, without reading the boundary again.
    if (!page.view.isOpen() || !page.view.standsOn(*boundary)) resetToBoundary(page, *boundary);
  }
  // The rows of a page come in one fetch rather than one and then a batch.
  page.view.expect(page.RowsWanted + (page.SkipBoundary ? 1 : 0));
  // The page stays as it is while the rows are read; they join it at the
  // end. They are read into spare rows in place, whose memory the view takes
  // back for its next reads: a read that may want them all (a page) takes
  // the spare rows' list, a shorter one (a line) only the rows it reads.
  std::vector<PageRow>& in = page.incomingRows;
  assert(in.empty() && "the rows of the last read joined the page");
  if (page.spareRows.size() <= static_cast<std::size_t>(page.RowsWanted)) in.swap(page.spareRows);
  std::size_t read = 0;
  bool readOk = true;
  while (page.RowsWanted > 0) {
    PageRow& row = read < in.size() ? in[read] : newRow(page);
    rt::Status s = page.view.read(!forward(page), row.record);
    if (!s.ok()) [[unlikely]] {
      if (s.code != rt::err::NoRecord) readOk = readFailed(page, s);
      break;
    }
    if (page.SkipBoundary) [[unlikely]] {
      page.SkipBoundary = false;
      if (page.view.standsOn(*boundary)) continue;   // the boundary row itself, read again
    }
    row.mark = 0;
    ++read;
    --page.RowsWanted;
  }
  // Spare rows the read did not need stay spare.
  if (in.size() > read) [[unlikely]] toSpare(page, in, read);
  joinRows(page, shown, anew);
  return readOk;
}

}  // namespace

bool ReadRows(PagingState& page) { return readRows(page, false); }

void StepOne(PagingState& page) {
  if (page.ScrollRequest == rt::event::ScrollUp) {
    if (page.HighlightRow > 1) {
      --page.HighlightRow;
      return;
    }
    page.ReadDirection = direction::Backward;
  } else {
    if (page.HighlightRow < page.PageRows) {
      ++page.HighlightRow;
      return;
    }
    page.ReadDirection = direction::Forward;
  }
  page.RowsWanted = 1;
  readRows(page, false);
}

void StepPage(PagingState& page) {
  bool up = page.ScrollRequest == rt::event::PageUp;
  page.RowsWanted = ListRows(page);
  page.ReadDirection = up ? direction::Backward : direction::Forward;
  if (!readRows(page, false)) return;
  if (page.RowsWanted == 0) return;   // a whole page: the same row shows the record a page further
  if (up)
    page.HighlightRow = std::max<Long>(1, page.HighlightRow - page.RowsWanted);
  else
    page.HighlightRow = std::min<Long>(page.PageRows, page.HighlightRow + page.RowsWanted);
}

void JumpToEnd(PagingState& page) {
  bool top = page.ScrollRequest == rt::event::ScrollTop;
  // Back to the start of the order; an open view stays open.
  if (!page.view.isOpen())
    ReopenView(page);
  else if (rt::Status s = page.view.setOrder(ActiveKey(page).key); !s.ok())
    StandardMessage(Message::ViewOpenError, s);
  page.RowsWanted = ListRows(page);
  page.ReadDirection = top ? direction::Forward : direction::Backward;
  if (!readRows(page, true)) return;
  page.HighlightRow = top ? 1 : page.PageRows;
  // The thumb's stop is looked for from the end the highlight went to.
  ActiveStops(page).lastFound = top ? 1 : static_cast<int>(ThumbTable::Stops);
}

void HandleScroll(PagingState& page, int scrollEvent) {
  if (page.PageRows > 0) {
    page.ScrollRequest = scrollEvent;
    switch (scrollEvent) {
      case rt::event::ScrollUp: case rt::event::ScrollDown: StepOne(page); break;
      case rt::event::PageUp: case rt::event::PageDown: StepPage(page); break;
      case rt::event::ScrollTop: case rt::event::ScrollBottom: JumpToEnd(page); break;
      default: break;
    }
    page.window->setSelected(page.controls.list, page.HighlightRow);
    PostSelectionOnce(page);
  }
  if (!ActiveKey(page).keyField) PlaceThumbWithoutStops(page, scrollEvent);   // the physical order
}

bool FetchChosen(PagingState& page, bool rowsAsStored) {
  if (page.PageRows == 0) return false;
  page.HighlightRow = std::clamp<Long>(page.window->control(page.controls.list)->selected, 1, page.PageRows);
  page.view.watch();
  const rt::ViewRecord& row = page.PageQueue.at(page.HighlightRow).record;
  return (rowsAsStored ? page.view.regetAsRead(row) : page.view.reget(row)).ok();
}

void DropHighlightedRow(PagingState& page) {
  if (page.PageRows == 0) return;
  page.PageQueue.remove(page.HighlightRow);
  --page.PageRows;
}

void PostSelectionOnce(PagingState& page) {
  if (page.SelectionPosted) return;
  page.SelectionPosted = true;
  page.window->post(rt::event::NewSelection, page.controls.list);
}

void LocatePage(PagingState& page) {
  const char* key = ActiveKey(page).key;
  // The physical order has no key value to look up: by value too, the page
  // starts at the file's current record, when there is one.
  const bool physical = *key == '\0';
  const bool atRecord = page.Locate == LocateMode::ByPosition ||
                        (physical && !page.instance.file().position(key).empty());
  rt::Status s = atRecord ? page.view.resetKeyToBuffer(key) : page.view.setOrderAt(key);
  if (!s.ok()) StandardMessage(Message::ViewOpenError, s);
  if (!page.view.isOpen())
    if (rt::Status opened = page.view.open(); !opened.ok()) StandardMessage(Message::ViewOpenError, opened);
  // The page is read from the view's place on: its first record read is the
  // one found, so no probe reads it first.
  page.Rebuild = RebuildMode::FromLocate;
  if (!RebuildPage(page)) return;
  PostSelectionOnce(page);
  page.Locate = LocateMode::None;
}

namespace {

// Where a page read again on its own rows starts (its top row) and which
// record it highlights after (the one highlighted); without rows, the first
// record of the order.
[[gnu::noinline]] void anchorOnPage(PagingState& page) {
  if (page.PageQueue.count() > 0) {
    Long kept = page.HighlightRow >= 1 && page.HighlightRow <= page.PageQueue.count() ? page.HighlightRow
                                                                                       : page.PageQueue.count();
    page.view.position(page.PageQueue.at(kept).record, page.KeptPosition);
    page.view.reset(page.PageQueue.at(1).record);
  } else {
    page.KeptPosition.clear();
    ReopenView(page);
  }
}

[[gnu::noinline]] Long keptRow(PagingState& page) {
  std::string position;
  for (Long r = 1; r <= page.PageRows; ++r) {
    page.view.position(page.PageQueue.at(r).record, position);
    if (position == page.KeptPosition) return r;
  }
  return page.PageRows;
}

// A page without rows: no record in the buffer, none to change or delete.
[[gnu::noinline]] void showNoRows(PagingState& page) {
  page.instance.file().clearRecord();
  page.HighlightRow = 0;
  setEditing(page, false);
}

}  // namespace

bool RebuildPage(PagingState& page) {
  rt::setCursor(rt::Cursor::Busy);
  const bool located = page.Rebuild == RebuildMode::FromLocate;
  // Located, the view stands before the record found already.
  if (located)
    page.KeptPosition.clear();
  else
    anchorOnPage(page);
  page.RowsWanted = ListRows(page);
  page.ReadDirection = direction::Forward;
  const bool firstOk = readRows(page, true);
  bool readOk = firstOk;
  // The rows the first read brought: a located page highlights the first.
  const Long firstRows = page.PageRows;
  // The order ended before the page was full: fill it from the other side.
  if (readOk && (located || !page.KeptPosition.empty()) && page.RowsWanted > 0) {
    if (page.PageRows == 0) ReopenView(page);
    page.ReadDirection = direction::Backward;
    readOk = readRows(page, false);
  }
  if (page.PageRows == 0) [[unlikely]] {
    showNoRows(page);
  } else {
    if (located)   // the record found; with none at or after the value, the last row
      page.HighlightRow = firstRows > 0 ? page.PageRows - firstRows + 1 : page.PageRows;
    else
      page.HighlightRow = page.KeptPosition.empty() ? 1 : keptRow(page);
    page.window->setSelected(page.controls.list, page.HighlightRow);
    RowToRecord(page, page.PageQueue.at(page.HighlightRow));
    setEditing(page, true);
  }
  rt::setCursor(rt::Cursor::Normal);
  page.Rebuild = RebuildMode::None;
  return firstOk;
}
