// The browse procedure: entry and preparation, the event loop, refreshing in
// the chosen order, the commands that call the update form, the list's menu
// and alerted keys, and closing.
#include "maintenance/browse.h"

#include <algorithm>
#include <cassert>

#include "data/files.h"
#include "common/window_procedure.h"
#include "maintenance/list_engine.h"
#include "runtime/dialog.h"

namespace {

struct BrowseState {
  BrowseState(const BrowseInstance& row, ProcedureWords entry)
      : instance(row),
        page(row.paging),
        window(BrowseWindow(row, entry.ThisRequest == request::Select)) {
    proc.words = entry;
    window.control(browse::List)->from = &page.rows;
    page.attach(window, {browse::List, browse::Change, browse::Delete});
    assert(hasOrder(row, row.primaryOrder) && "the primary order is one of the paged orders");
    for ([[maybe_unused]] const BrowseTab& tab : row.tabs)
      assert(hasOrder(row, tab.order) && "every tab shows one of the paged orders");
    assert(window.number("?CLOSE") == close && window.number("?HELP") == help && "Close and Help follow the tabs");
  }
  static bool hasOrder(const BrowseInstance& row, Byte order) {
    return std::ranges::any_of(row.paging.orders, [&](const PagingOrder& o) { return o.order == order; });
  }

  const BrowseInstance& instance;
  std::string PopupMenuText;
  PagingState page;
  rt::Window window;
  WindowProcedure proc{window, [this] { list.refresh(); }, [] { return browse::List; }};
  ListEngine list{page, proc,
                  {.chosenOrder = [this] { return OrderOfSelectedTab(); },
                   // In select mode the first refresh looks up the caller's record.
                   .firstAtBufferRecord = [this] { return selectMode(); },
                   .listMenu = [this] { ShowListMenu(); }}};
  // Close and Help follow the sheet and its tabs.
  int close = browse::Sheet + static_cast<int>(instance.tabs.size()) + 1;
  int help = close + 1;

  bool selectMode() const { return proc.words.ThisRequest == request::Select; }
  rt::DataFile& file() { return instance.paging.file(); }
  Byte OrderOfSelectedTab();
  void ShowListMenu();
};

// Tabs are tested from the highest down; everything else is the primary order.
Byte BrowseState::OrderOfSelectedTab() {
  int tab = window.control(browse::Sheet)->selected;
  for (int i = static_cast<int>(instance.tabs.size()); i >= 2; --i)
    if (tab == i) return instance.tabs[static_cast<std::size_t>(i - 1)].order;
  return instance.primaryOrder;
}

void LoadHighlightedRow(BrowseState& b) { b.list.loadHighlightedRow(); }

// The whole highlighted record, read under watch, into the record buffer.
void FetchChosen(BrowseState& b) { FetchChosen(b.page); }

void UpdateBrowse(BrowseState& b) { b.proc.refresh(); }

void BrowseState::ShowListMenu() {
  bool rows = page.PageRows > 0;
  PopupMenuText = rows ? std::string("&Insert|&Change|&Delete|-|") + (selectMode() ? "&Select" : "~&Select")
                       : "&Insert|~&Change|~&Delete|-|~&Select";
  int chosen = rt::popup(PopupMenuText);
  const int commands[] = {0, browse::Insert, browse::Change, browse::Delete, browse::Select};
  if (chosen >= 1 && chosen <= 4) window.post(rt::event::Accepted, commands[chosen]);
}

[[gnu::noinline, gnu::hot]] void AlertKeys(BrowseState& b) {
  PagingState& page = b.page;
  int key = rt::keyCode();
  if (page.PageRows == 0) {
    if (key == rt::key::Insert) b.window.post(rt::event::Accepted, browse::Insert);
    PostSelectionOnce(page);
    return;
  }
  switch (key) {
    case rt::key::MouseLeft2:
      if (b.selectMode()) {
        b.window.post(rt::event::Accepted, browse::Select);
        return;
      }
      b.window.post(rt::event::Accepted, browse::Change);
      LoadHighlightedRow(b);
      break;
    case rt::key::Insert: b.window.post(rt::event::Accepted, browse::Insert); break;
    case rt::key::Delete: b.window.post(rt::event::Accepted, browse::Delete); break;
    case rt::key::CtrlEnter: b.window.post(rt::event::Accepted, browse::Change); break;
    default: Locator(page, rt::keyChar()); break;
  }
  PostSelectionOnce(page);
}

// The form works on the file while the browse waits with its view closed.
void RunUpdateForm(BrowseState& b) {
  b.page.view.close();
  SharedRequest = b.proc.words.ThisRequest;
  SharedNavigation = 0;
  b.instance.updateForm();
  b.proc.words.ThisResponse = SharedResponse;
  ReopenView(b.page);
}

void AfterEditing(BrowseState& b) {
  BuildThumbStops(b.page);
  PostSelectionOnce(b.page);
  b.window.select(browse::List);
  b.proc.words.ThisRequest = b.proc.words.EntryRequest;
  b.proc.words.ThisResponse = response::Cancelled;
  UpdateBrowse(b);
}

// Insert and Change: a completed form's record is shown and highlighted; a
// cancelled one leaves the page as it was.
void InsertOrChange(BrowseState& b, Long request) {
  if (request == request::Insert) b.file().clearRecord();
  b.proc.words.ThisRequest = request;
  RunUpdateForm(b);
  if (SharedResponse == response::Completed) {
    b.page.Locate = LocateMode::ByPosition;
    LocatePage(b.page);
  } else {
    b.page.Rebuild = RebuildMode::KeepHighlight;
    RebuildPage(b.page);
  }
  AfterEditing(b);
}

// The form asks and deletes; the highlight then falls on the record that
// followed the deleted one, or on the new last row.
void Delete(BrowseState& b) {
  b.proc.words.ThisRequest = request::Delete;
  RunUpdateForm(b);
  if (SharedResponse == response::Completed) DropHighlightedRow(b.page);
  b.page.Rebuild = RebuildMode::KeepHighlight;
  RebuildPage(b.page);
  AfterEditing(b);
}

void Prepare(BrowseState& b) {
  b.proc.hold(b.file());
  b.proc.open(WindowProcedure::Sizing::Resizable);
  b.page.PageRows = 0;
  if (b.selectMode()) {
    b.window.unhide(browse::Select);
    b.window.enable(browse::Select);
  } else {
    b.window.hide(browse::Select);
    b.window.disable(browse::Select);
  }
  for (int key : {rt::key::MouseLeft2, rt::key::Insert, rt::key::Delete, rt::key::CtrlEnter})
    b.window.alert(browse::List, key);
}

// A button of the browse's own (or its menu's) was pressed.
[[gnu::cold, gnu::noinline]] void Command(BrowseState& b, int control) {
  if (control == browse::Select) {
    FetchChosen(b);
    b.proc.words.ThisResponse = response::Completed;
    b.window.post(rt::event::CloseWindow);
  } else if (control == browse::Insert) {
    FetchChosen(b);
    InsertOrChange(b, request::Insert);
  } else if (control == browse::Change) {
    FetchChosen(b);
    InsertOrChange(b, request::Change);
  } else if (control == browse::Delete) {
    FetchChosen(b);
    Delete(b);
  } else if (control == b.close) {
    FetchChosen(b);
    b.proc.words.ThisResponse = response::Cancelled;
    b.window.post(rt::event::CloseWindow);
  } else if (control == b.help) {
    FetchChosen(b);   // the help itself is the button's standard action
  }
}

void ListEvent(BrowseState& b) {
  if (!b.list.listEvent() && b.window.event() == rt::event::AlertKey) AlertKeys(b);
}

void ControlEvent(BrowseState& b) {
  int control = b.window.field();
  if (control == browse::List) [[likely]] {
    ListEvent(b);
    return;
  }
  if (control == browse::Sheet) {
    switch (b.window.event()) {
      case rt::event::Accepted: case rt::event::NewSelection: case rt::event::TabChanging:
      case rt::event::Selected:
        UpdateBrowse(b);
        break;
      default:
        break;
    }
    return;
  }
  if (b.window.event() == rt::event::Accepted) Command(b, control);
}

void Closing(BrowseState& b) {
  b.proc.close();
  b.page.view.close();
}

}  // namespace

void RunBrowse(const BrowseInstance& instance) {
  BrowseState b(instance, EnterProcedure());
  Prepare(b);
  while (b.window.accept()) {
    b.proc.windowEvent();
    ControlEvent(b);
  }
  Closing(b);
}
