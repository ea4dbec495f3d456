// The list engine: one list of a data file's records on the paging engine,
// as the browses and the recipient chooser show it. It chooses the order
// (rebuilding the page from the first record at the first refresh, locating
// the highlighted record again at a later one - unless nobody committed to
// the file since the page was read and the page starts at that record
// already), refreshes the list and its
// thumb, follows a new selection (the highlighted record into the buffer, the
// scroll bar shown only for a full page, the thumb placed), scrolls, and
// answers a dragged thumb. The physical order, which has no thumb stops, is
// the paging engine's concern (maintenance/thumb.cpp).
//
// What differs between its users is a ListParts row; alerted keys and the
// window's own controls stay with the procedure.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/window_procedure.h"
#include "maintenance/paging.h"
#include "runtime/change_watch.h"

struct ListParts {
  // The order the list is to show now (a browse: its selected tab's).
  std::function<Byte()> chosenOrder;
  // True while the first refresh is to locate the record the buffer holds
  // (a browse in select mode: the caller's) rather than start at the first
  // record of the order.
  std::function<bool()> firstAtBufferRecord;
  // A right click on the list: its pop-up menu, and what the choice posts.
  // The click is used up afterwards either way.
  std::function<void()> listMenu;
};

// Aligned, with what every key reads first: the page, the procedure, the
// order shown, the page's stamp and the watch on one line, the parts after.
class alignas(64) ListEngine {
 public:
  // The procedure's refresh (its WindowProcedure's) is the engine's
  // refresh(); `proc` is also asked whether a refresh is pending.
  ListEngine(PagingState& page, WindowProcedure& proc, ListParts parts);

  // The order in force, and the page in it; the highlighted row into the
  // record buffer.
  void chooseOrder();
  // The body of the procedure's refresh: the order, the thumb, the controls.
  void refresh();
  void loadHighlightedRow();
  void newSelection();
  // The list's own events (a new selection, scrolling, a dragged thumb, a
  // change another station committed). False for any other event, which the
  // procedure handles.
  bool listEvent();
  // Another process or station committed to the file: the page is read again
  // where it stands, the highlighted record kept (or, when it is gone, the
  // record that followed it), the thumb and the controls following.
  void showChangesElsewhere();

 private:
  PagingState& page_;
  WindowProcedure& proc_;
  // The page read again in the chosen order (a new order, or a refresh asked for).
  void readInOrder(Byte chosen);
  void readFirstPage();
  // A right click on the list: its menu.
  void openListMenu();
  // The page and the thumb were read anew: what the file held then.
  void notePageRead(const rt::DataFile::ReadStamp& before);
  bool pageStillCurrent();

  Byte previousOrder_ = 0;
  int pageListRows_ = 0;
  // Live from the first refresh on: the window is told of others' commits.
  std::unique_ptr<rt::ChangeWatch> changes_;
  rt::DataFile::ReadStamp pageStamp_;
  ListParts parts_;
};
