// The browse paging engine: one page of rows of a data file, as many as the
// list can show, moved over the file by reading records one at a time
// forwards or backwards through a view in the order of the chosen key. Every
// row carries its record's position, so the page can be anchored again on any
// row after the file was closed, reopened or changed. The list's scroll thumb
// stands for the key value of the highlighted record among 100 stops spread
// between the first and the last record's key.
//
// At most one page of rows is ever in memory (and at most a page of spare
// rows whose memory the next rows reuse); no routine reads the whole file or
// counts its records. The engine runs on its window's thread only.
//
// The routines are functions of one PagingState, which a browse (or the
// recipient chooser) keeps for the life of its window; what differs between
// its users is a PagingInstance row.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "runtime/data_file.h"
#include "runtime/queue.h"
#include "runtime/view.h"
#include "runtime/window.h"

// One sort order of a paged file: its number, its key and the key's field.
// The physical order (the order records are stored in) has the key "" and no
// key field (nullptr): it has no thumb stops, and locating by value places
// the page at the file's current record (or at the start when there is none).
struct PagingOrder {
  Byte order;
  const char* key;
  const char* keyField;
};

// The instance's names as places in the file's record, resolved once.
struct PagingNames {
  bool resolved = false;
  std::vector<int> viewFields;            // the columns' fields in the record
  std::vector<int> keyFields;             // each order's key field in the record; -1: none
  // The columns' fields as byte ranges of the record (neighbours joined),
  // and those of them that are texts of any length, copied one by one.
  struct Bytes {
    std::size_t offset, length;
  };
  std::vector<Bytes> viewBytes;
  std::vector<int> viewTexts;
};

// The 100 key values of one order's thumb, of the key field's type. The
// string stops lie one after the other in one text, each as wide as the field.
// Until its stops are first set, every stop of a table is blank (or 0) and it
// holds no memory for them: a window uses the tables of the orders it shows.
struct ThumbTable {
  static constexpr std::size_t Stops = 100;
  bool numeric = false;
  std::size_t width = 0;
  std::string texts;                      // empty: every stop blank
  std::vector<Long> numbers;              // empty: every stop 0
  // Every stop at or after the one before it, so the stop of a value can be
  // looked for from the last one found, in growing steps and then by halves;
  // set false by any change, true by markIfSorted().
  bool sorted = true;
  // Where the next look starts (1..101): where the last one ended, or
  // where a jump to an end or to a stop says the highlight lands.
  int lastFound = 50;
  // Stops out of order: for each stop, the one sorting last among it and
  // those before it (the first of equals). A value reaches some stop up to
  // the i-th exactly when it reaches that one, and those climb, so the first
  // stop reached is looked for by halves over them. Empty otherwise.
  std::vector<Byte> highest;
  // String stop i (from 0), and setting it padded or cut to the width.
  std::string_view text(std::size_t i) const {
    if (texts.empty()) return blanks().substr(0, width);
    return std::string_view(texts).substr(i * width, width);
  }
  void setText(std::size_t i, std::string_view stop) {
    sorted = false;
    highest.clear();
    if (texts.empty()) texts.assign(width * Stops, ' ');
    const std::size_t n = std::min(width, stop.size());
    texts.replace(i * width, n, stop.substr(0, n));
    texts.replace(i * width + n, width - n, width - n, ' ');
  }
  // Number stop i (from 0), and setting it.
  Long number(std::size_t i) const { return numbers.empty() ? 0 : numbers[i]; }
  void setNumber(std::size_t i, Long stop) {
    sorted = false;
    highest.clear();
    if (numbers.empty()) numbers.assign(Stops, 0);
    numbers[i] = stop;
  }
  // String stops are compared byte by byte as unsigned characters; a stop
  // string may leave out a letter (a zero digit), so they are not always in order.
  void markIfSorted() {
    sorted = true;
    for (std::size_t i = 1; i < Stops && sorted; ++i)
      sorted = numeric ? number(i - 1) <= number(i) : text(i - 1) <= text(i);
    highest.clear();
    if (sorted) return;
    highest.resize(Stops);
    std::size_t top = 0;
    for (std::size_t i = 0; i < Stops; ++i) {
      if (numeric ? number(i) > number(top) : text(i) > text(top)) top = i;
      highest[i] = static_cast<Byte>(top);
    }
  }
  // Blank stops of keys up to this wide take no memory before they are set.
  static std::string_view blanks() {
    static const std::string spaces(4096, ' ');
    return spaces;
  }
};

// One row of the page: the record as the view read it (its fields at their
// places in its image, and its place, from which the view writes out its
// position when it is wanted), and a byte nothing reads.
struct PageRow {
  rt::ViewRecord record;
  Byte mark = 0;
  // Rows trade places (a page read backward is turned round) member by member.
  friend void swap(PageRow& a, PageRow& b) noexcept {
    swap(a.record, b.record);
    std::swap(a.mark, b.mark);
  }
};

// Its names (fields, keys) are resolved when the first PagingState is made
// from it, and kept with it for every later one; a name the file does not
// have stops the program then (common/table_names.h).
struct PagingInstance {
  const char* table;                      // names the instance in a halt text: "VIEWCUSTOMERS"
  const FileRow* fileRow;                 // the paged file
  std::vector<std::string> viewFields;    // the list's columns, in order
  std::vector<PagingOrder> orders;
  mutable PagingNames names{};            // filled by the first PagingState
  // The thumb stops the last window that went left, each order's with what
  // the file held when they were built: the next window takes them over and
  // builds again only those of orders written since.
  mutable std::vector<ThumbTable> keptStops{};
  mutable std::vector<rt::DataFile::ReadStamp> keptStopsRead{};
  // The memory of the rows of the last window that went (its page's rows,
  // their images, and the list it read rows into), which the next window's
  // reads reuse as rows off the page.
  mutable std::vector<PageRow> keptRows{};
  mutable std::vector<PageRow> keptRowList{};
  rt::DataFile& file() const { return fileRow->file; }
};

namespace direction {
constexpr Byte Backward = 1, Forward = 2;
}

enum class RebuildMode : Byte { None, FromLocate, KeepHighlight, FromStart };
enum class LocateMode : Byte { None, ByValue, ByPosition };

// The controls of the window the engine works on; 0 for one it lacks.
struct PagingControls {
  int list = 0;
  int change = 0;
  int remove = 0;
};

struct PagingState {
  explicit PagingState(const PagingInstance& instance);
  ~PagingState();
  PagingState(const PagingState&) = delete;
  PagingState& operator=(const PagingState&) = delete;
  // The window is made after the state (its list shows the state's rows).
  void attach(rt::Window& window, PagingControls controls);

  const PagingInstance& instance;
  rt::View view;
  rt::Queue<PageRow> PageQueue;
  rt::QueueList<PageRow> rows;            // PageQueue as the list's source
  const std::vector<int>& viewFieldIndex; // the columns' fields in the record (instance.names)
  const PagingNames& names;
  const std::vector<int>& keyFieldIndex;  // each order's key field in the record; -1: none
  rt::Window* window = nullptr;
  PagingControls controls;

  Byte ActiveOrder = 0;
  Long PageRows = 0;
  Long HighlightRow = 0;
  Long RowsWanted = 0;
  Byte ReadDirection = direction::Forward;
  bool SkipBoundary = false;
  std::string KeptPosition;               // empty: none
  RebuildMode Rebuild = RebuildMode::None;
  LocateMode Locate = LocateMode::None;
  Long ScrollRequest = 0;
  Byte ThumbPos = 0;
  bool SelectionPosted = false;
  std::vector<ThumbTable> ThumbStops;     // one per order of the instance
  // What the file held when each order's stops were built from its ends.
  std::vector<rt::DataFile::ReadStamp> ThumbStopsRead;
  // Rows taken off the page, kept (at most a page of them) so that the rows
  // read next reuse their memory.
  std::vector<PageRow> spareRows;
  // The rows of the read under way, before they join the page.
  std::vector<PageRow> incomingRows;
};

// The order in force and its key field in the file's record buffer (unbound
// for the physical order).
// The place of the order in force among the instance's orders (the first
// when it is none of them).
std::size_t ActiveIndex(const PagingState& page);
const PagingOrder& ActiveKey(PagingState& page);
rt::FieldRef KeyField(PagingState& page);
ThumbTable& ActiveStops(PagingState& page);
int ListRows(PagingState& page);

void ReopenView(PagingState& page);
// Reads RowsWanted rows in ReadDirection from the page's boundary row (or
// from wherever the view is, when the page is empty). False after a read
// error, which has been reported and has asked the window to close.
bool ReadRows(PagingState& page);
void RowToRecord(PagingState& page, const PageRow& row);
void StepOne(PagingState& page);
void StepPage(PagingState& page);
void JumpToEnd(PagingState& page);
void LocatePage(PagingState& page);
// Reads the page again as `Rebuild` says: FromStart from the first record,
// KeepHighlight from the top row on with the highlighted record kept,
// FromLocate from where LocatePage placed the view, the record found
// highlighted (past the last key: the last row). A page the order ends short
// of is filled from the other side. False when its first read failed.
bool RebuildPage(PagingState& page);
// The stops of the order in force from its first and last record, unless
// they were built so since and nobody wrote the file meanwhile.
void BuildThumbStops(PagingState& page);
void PostSelectionOnce(PagingState& page);
// The whole record of the list's selected row, read under watch, into the
// record buffer (nothing when the page is empty); HighlightRow follows the list.
// True when the record was read: it is then the file's current record.
// `rowsAsStored`: the page's rows are the records as a read now finds them
// (rt::DataFile::readsAsOf), so the record is taken from its row unread.
bool FetchChosen(PagingState& page, bool rowsAsStored = false);
// Takes the highlighted row off the page (its record was deleted), so that a
// KeepHighlight rebuild then highlights the record that followed it, or the
// new last row.
void DropHighlightedRow(PagingState& page);

// Handlers of the list's events.
void HandleScroll(PagingState& page, int scrollEvent);
void ComputeThumbPos(PagingState& page);
// The thumb of an order without stops (the physical one) after a scroll step:
// it only tells whether the list stands at the top (0), at the bottom (100)
// or in between (50), from the last read. HandleScroll places it.
void PlaceThumbWithoutStops(PagingState& page, int scrollEvent);
// A dragged thumb locates the record of its stop; at either end (and, without
// stops, only there) it scrolls to that end.
void HandleThumbDrag(PagingState& page);
void Locator(PagingState& page, const std::string& character);
