// The list engine shared by the browses and the recipient chooser.
#include "maintenance/list_engine.h"

#include <algorithm>

#include "runtime/dialog.h"

ListEngine::ListEngine(PagingState& page, WindowProcedure& proc, ListParts parts)
    : page_(page), proc_(proc), parts_(std::move(parts)) {}

[[gnu::hot]] void ListEngine::loadHighlightedRow() {
  if (page_.PageRows > 0) RowToRecord(page_, page_.PageQueue.at(page_.HighlightRow));
}

[[gnu::hot]] void ListEngine::chooseOrder() {
  const Byte chosen = parts_.chosenOrder();
  if (chosen == page_.ActiveOrder && !proc_.refreshPending) [[likely]] {
    // The order stays and nothing asks for a read: the page stands.
    previousOrder_ = chosen;
    loadHighlightedRow();
    return;
  }
  readInOrder(chosen);
}

[[gnu::noinline, gnu::hot]] void ListEngine::readInOrder(Byte chosen) {
  previousOrder_ = page_.ActiveOrder;
  page_.ActiveOrder = chosen;
  rt::DataFile& file = page_.instance.file();
  // While the reads that made the page keep their snapshot and nobody wrote
  // since (a refresh in the page's own turn), its rows are the records as
  // stored: the highlighted one is not read again.
  const bool sameOrder = previousOrder_ == chosen;
  const bool highlighted = FetchChosen(page_, sameOrder && file.readsAsOf(pageStamp_));
  if (highlighted && sameOrder && pageStillCurrent()) {
    // Read again, the page would be the same rows with the same thumb.
    loadHighlightedRow();
    PostSelectionOnce(page_);
    return;
  }
  const rt::DataFile::ReadStamp before = file.readStamp();
  if (previousOrder_ == 0) [[unlikely]] {
    readFirstPage();
  } else {
    // In another order the locate below places the view itself: one open on
    // an open file is neither opened again nor first set to the start of its
    // order.
    if (sameOrder || !page_.view.isOpen() || !file.isOpen()) ReopenView(page_);
    // The highlighted record is found again by its place in this order, so
    // among records with equal keys it is still the one highlighted; one that
    // is gone is looked up by its key value.
    page_.Locate = highlighted ? LocateMode::ByPosition : LocateMode::ByValue;
    LocatePage(page_);
  }
  loadHighlightedRow();
  BuildThumbStops(page_);
  notePageRead(before);
}

// The first refresh opens at the first record of the order, or at the
// caller's record, looked up by its key value.
[[gnu::noinline]] void ListEngine::readFirstPage() {
  ReopenView(page_);
  if (parts_.firstAtBufferRecord()) {
    page_.Locate = LocateMode::ByValue;
    LocatePage(page_);
    return;
  }
  page_.PageQueue.clear();
  page_.PageRows = 0;
  page_.Rebuild = RebuildMode::FromStart;
  RebuildPage(page_);
  PostSelectionOnce(page_);
}

// The stamp stands for the page only when all of its reads shared one
// snapshot of the file.
void ListEngine::notePageRead(const rt::DataFile::ReadStamp& before) {
  pageStamp_ = page_.instance.file().readStamp();
  if (before.stretch == 0 || pageStamp_.stretch != before.stretch) pageStamp_ = {};
  pageListRows_ = ListRows(page_);
}

// A refresh locates the highlighted record again and reads the page from it
// (the record on the top row; the records before it too when the order ends
// first) and the thumb's ends. When nobody committed to the file since they
// were read (the highlighted record just read again is what tells, or the
// snapshot the page was read in, still kept) and the list is as high as
// then, that read could only bring back what the list shows when the page
// starts at that record and fills the list, or holds the whole order (a page
// shorter than the list: its reads met both ends).
bool ListEngine::pageStillCurrent() {
  const int shown = ListRows(page_);
  const bool sameRows = page_.PageRows < shown || (page_.PageRows == shown && page_.HighlightRow == 1);
  return shown == pageListRows_ && sameRows && page_.instance.file().readStamp().same(pageStamp_);
}

[[gnu::hot]] void ListEngine::refresh() {
  chooseOrder();
  // Made after the first page's reads, within their read transaction: the
  // watch starts from the file as the page shows it.
  if (!changes_ && page_.instance.file().isOpen())
    changes_ = std::make_unique<rt::ChangeWatch>(page_.instance.file(), *page_.window, page_.controls.list);
  page_.window->setThumb(page_.controls.list, page_.ThumbPos);
  page_.window->display();
}

[[gnu::hot]] void ListEngine::newSelection() {
  page_.SelectionPosted = false;
  if (rt::keyCode() == rt::key::MouseRight) [[unlikely]] {
    openListMenu();
    return;
  }
  if (page_.PageRows == 0) return;
  rt::Window& window = *page_.window;
  const int list = page_.controls.list;
  page_.HighlightRow = std::clamp<Long>(window.control(list)->selected, 1, page_.PageRows);
  RowToRecord(page_, page_.PageQueue.at(page_.HighlightRow));
  const bool fullPage = page_.PageRows == ListRows(page_);
  if (window.control(list)->vscroll != fullPage) [[unlikely]]
    window.setVScroll(list, fullPage);
  if (fullPage) ComputeThumbPos(page_);
  proc_.refresh();
}

[[gnu::cold, gnu::noinline]] void ListEngine::openListMenu() {
  parts_.listMenu();
  // The click is used up: a later selection must not open the menu again.
  rt::setKeyCode(rt::key::None);
}

[[gnu::hot]] bool ListEngine::listEvent() {
  switch (int e = page_.window->event()) {
    case rt::event::NewSelection: newSelection(); return true;
    case rt::event::ScrollUp: case rt::event::ScrollDown: case rt::event::PageUp: case rt::event::PageDown:
    case rt::event::ScrollTop: case rt::event::ScrollBottom:
      HandleScroll(page_, e);
      return true;
    case rt::event::ScrollDrag: HandleThumbDrag(page_); return true;
    case rt::event::FileChanged: showChangesElsewhere(); return true;
    default: return false;
  }
}

void ListEngine::showChangesElsewhere() {
  // A highlighted record the other station deleted gives way to the one that
  // followed it, as after a delete of the browse's own.
  const rt::DataFile::ReadStamp before = page_.instance.file().readStamp();
  if (page_.PageRows > 0 && !FetchChosen(page_)) DropHighlightedRow(page_);
  page_.Rebuild = page_.PageRows == 0 ? RebuildMode::FromStart : RebuildMode::KeepHighlight;
  RebuildPage(page_);
  BuildThumbStops(page_);
  loadHighlightedRow();
  notePageRead(before);
  PostSelectionOnce(page_);   // the selection's own handling places the thumb and the controls
}
