// REPORTPREVIEW: the pages of a finished report as thumbnails or one zoomed
// page. The thumbnails are made when the grid changes and reused while
// paging; the zoomed page is made once each time zoom mode begins.
#include "reports/report_preview.h"

#include <cmath>
#include <string>

#include "reports/preview_layout.h"
#include "reports/preview_state.h"
#include "reports/preview_windows.h"
#include "runtime/dialog.h"
#include "runtime/picture.h"
#include "runtime/window.h"

namespace {

namespace pc = preview_control;

// The window's definition is built from s, so s must stay declared before window: members are
// constructed in that order and destroyed in reverse.
struct Preview {
  PreviewQueueType& PreviewQueue;
  PreviewState s;
  rt::Window window;
  explicit Preview(PreviewQueueType& queue) : PreviewQueue(queue), window(PreviewWindowDefinition(s)) {}
  int number(const char* equate) const { return window.number(equate); }
};

std::string PageName(Preview& p, Long page) {
  PreviewPageName name;
  p.PreviewQueue.get(page, name);
  return name.trimmed();
}

bool ThumbnailMode(const Preview& p) { return p.s.Zoom[ZoomNoZoom] == 1; }

ZoomMode CurrentZoom(const Preview& p) {
  for (int m = 0; m < ZoomModeCount; ++m)
    if (p.s.Zoom[m] == 1) return static_cast<ZoomMode>(m);
  return ZoomNoZoom;
}

// Clearing every flag first leaves exactly one mode set. CurrentZoom depends on this, since it
// returns the first flag it finds at 1.
void SetZoom(Preview& p, ZoomMode mode) {
  p.s.Zoom.fill(0);
  p.s.Zoom[mode] = 1;
}

// A picture showing a page, clickable with the left mouse button.
rt::ControlDef PagePicture(const std::string& page) {
  return {.kind = rt::Kind::Image, .text = page, .cursor = rt::Cursor::Point};
}

void MakeClickable(Preview& p, int number) { p.window.alert(number, rt::key::MouseLeft); }

// The first page's natural size stands for every page's.
void MeasurePage(Preview& p) {
  // A temporary picture control is made only to ask for the image's own size, then destroyed. Page
  // 1 must exist, which REPORTPREVIEW ensures by turning an empty queue away.
  p.window.create(pc::Measure, PagePicture(PageName(p, 1)));
  const rt::Rect natural = p.window.imageSize(pc::Measure);
  p.window.destroy(pc::Measure);
  p.s.PageWidth0 = natural.w;
  p.s.PageHeight0 = natural.h;
  // A page that cannot be read is taken to be a letter-sized one.
  p.s.PageRatio = natural.w > 0 && natural.h > 0 ? static_cast<double>(natural.h) / natural.w : 11.0 / 8.5;
}

// A count of 0 means no grid exists, so RefreshPreview can call this on every refresh in zoom
// mode. The destroy covers the whole range of thumbnail control numbers, whatever the grid's size
// was.
void DestroyThumbnails(Preview& p) {
  if (p.s.ThumbnailCount == 0) return;
  for (int k = 0; k < p.s.ThumbnailCount; ++k) {
    p.window.hide(pc::FirstBox + k);
    p.window.hide(pc::FirstThumbnail + k);
  }
  p.window.destroy(pc::FirstBox, pc::LastThumbnailControl);
  p.s.ThumbnailCount = 0;
}

void DestroyZoomedPage(Preview& p) {
  if (!p.s.ZoomViewExists) return;
  p.window.hide(pc::ZoomedPage);
  p.window.destroy(pc::ZoomedPage);
  p.s.ZoomViewExists = 0;
}

// Makes a box and an empty picture for each slot, so a grid of 3 by 2 gets six pairs. Remembering
// the grid in LastAcross and LastDown lets RefreshPreview keep these controls until the grid
// changes; place and page come later, from LayOutThumbnails and FillThumbnails.
void MakeThumbnails(Preview& p) {
  const Long slots = p.s.PagesAcross * p.s.PagesDown;
  for (int k = 0; k < slots; ++k) {
    p.window.create(pc::FirstBox + k, {.kind = rt::Kind::Box, .color = 0x000000, .fill = 0xFFFFFF});
    p.window.create(pc::FirstThumbnail + k, PagePicture(""));
    MakeClickable(p, pc::FirstThumbnail + k);
  }
  p.s.ThumbnailCount = slots;
  p.s.LastAcross = p.s.PagesAcross;
  p.s.LastDown = p.s.PagesDown;
}

void LayOutThumbnails(Preview& p) {
  const rt::Rect at = p.window.geometry();
  const int across = p.s.LastAcross;
  const ThumbnailSize size = ThumbnailSizeFor(at.w, at.h, across, p.s.LastDown, p.s.PageRatio);
  for (int k = 0; k < p.s.ThumbnailCount; ++k) {
    const rt::Rect slot = ThumbnailSlot(size, across, k);
    p.window.setGeometry(pc::FirstBox + k, slot);
    p.window.setGeometry(pc::FirstThumbnail + k, slot);
  }
}

// A control is touched only when its state is the wrong one: hidden equal to shown means it is
// hidden but wanted, or visible but not wanted.
void ShowSlot(Preview& p, int k, bool shown) {
  for (int n : {pc::FirstBox + k, pc::FirstThumbnail + k}) {
    const rt::Control* c = p.window.control(n);
    if (c && c->hidden == shown) p.window.hide(n, !shown);
  }
}

// With one page the paging items are left as they are. Callers pass the number of slots in the
// grid, or 0 in zoom mode.
void EnablePaging(Preview& p, Long thumbnails) {
  if (p.s.TotalPages <= 1) return;
  p.window.enable(p.number("?PREVIOUS"), p.s.CurrentPage != 1);
  p.window.enable(p.number("?NEXT"), CanGoNext(p.s.CurrentPage, p.s.TotalPages, thumbnails));
}

// Slot 0 holds the current page and the others follow it. With 10 pages, current page 9 and four
// slots, the first two show pages 9 and 10 and the last two are hidden, box and picture alike.
void FillThumbnails(Preview& p) {
  for (int k = 0; k < p.s.ThumbnailCount; ++k) {
    const Long page = p.s.CurrentPage + k;
    if (page > p.s.TotalPages) {
      ShowSlot(p, k, false);
      continue;
    }
    p.window.setText(pc::FirstThumbnail + k, PageName(p, page));
    p.window.setName(pc::FirstThumbnail + k, PageStatusText(page, p.s.TotalPages, 0));   // not the page file
    ShowSlot(p, k, true);
  }
  EnablePaging(p, p.s.ThumbnailCount);
  p.window.setStatusText(2, PageStatusText(p.s.CurrentPage, p.s.TotalPages, p.s.ThumbnailCount));
}

void MakeZoomedPage(Preview& p) {
  const rt::Rect at = p.window.geometry();
  rt::ControlDef page = PagePicture("");
  page.at = {0, 0, at.w, at.h};
  page.vscroll = page.hscroll = true;
  page.fill = 0xFFFFFF;
  p.window.create(pc::ZoomedPage, page);
  MakeClickable(p, pc::ZoomedPage);
  p.s.ZoomViewExists = 1;
}

// The factor is worked out on every call because it is given the window's width, which changes
// when the window is resized. The zoomed control must already exist; RefreshPreview sees to that.
void ShowZoomedPage(Preview& p) {
  const ZoomMode mode = CurrentZoom(p);
  const ZoomModeDef& zoom = ZoomModes()[mode];
  const rt::Rect at = p.window.geometry();
  p.s.ZoomFactor = ZoomFactor(mode, at.w, p.s.PageWidth0);
  p.window.setGeometry(pc::ZoomedPage, {0, 0, at.w, at.h});
  p.window.setHScroll(pc::ZoomedPage, zoom.hscroll);
  p.window.setStatusText(3, zoom.statusText);
  p.window.setText(pc::ZoomedPage, PageName(p, p.s.CurrentPage));
  p.window.setName(pc::ZoomedPage, PageStatusText(p.s.CurrentPage, p.s.TotalPages, 0));
  p.window.setStatusText(2, PageStatusText(p.s.CurrentPage, p.s.TotalPages, 0));
  // The extent is the page's natural size times the factor, rounded to whole units: a width of 850
  // at a factor of 1.5 gives 1275.
  p.window.setExtent(pc::ZoomedPage, static_cast<int>(std::lround(p.s.PageWidth0 * p.s.ZoomFactor)),
                     static_cast<int>(std::lround(p.s.PageHeight0 * p.s.ZoomFactor)));
  // Paging in zoom mode moves one page; the items say where it can go.
  EnablePaging(p, 0);
}

// Brings the window into line with the state. Handlers change the page, grid or zoom flags first
// and then call this, which keeps either the thumbnails or the zoomed page alive, never both.
void RefreshPreview(Preview& p) {
  if (ThumbnailMode(p)) {
    DestroyZoomedPage(p);
    if (p.s.PagesAcross != p.s.LastAcross || p.s.PagesDown != p.s.LastDown) {
      DestroyThumbnails(p);
      MakeThumbnails(p);
    }
    LayOutThumbnails(p);
    FillThumbnails(p);
    p.window.setStatusText(3, ZoomModes()[ZoomNoZoom].statusText);
  } else {
    DestroyThumbnails(p);
    if (!p.s.ZoomViewExists) MakeZoomedPage(p);
    ShowZoomedPage(p);
    // The thumbnails are gone now, so the remembered grid is cleared. Without this, returning to
    // an unchanged 2 by 2 grid would compare equal and no thumbnails would be made; 2 against 0
    // forces them.
    p.s.LastAcross = p.s.LastDown = 0;
  }
  for (const ZoomModeDef& zoom : ZoomModes()) p.window.display(p.number(zoom.equate));
  for (const char* spin : {"?CURRENTPAGE", "?PAGESACROSS", "?PAGESDOWN"}) p.window.display(p.number(spin));
}

// The page is measured and the pages are counted before the first refresh, because the layout
// needs the page ratio and the paging items need the total.
void StartPreview(Preview& p) {
  p.window.open();
  p.window.setMinimumSize(PreviewMinimumWidth, 0);
  p.window.alert(0, rt::key::PgUp);
  p.window.alert(0, rt::key::PgDn);
  MeasurePage(p);
  p.s.TotalPages = p.PreviewQueue.count();
  if (p.s.TotalPages == 1) {
    for (const char* spin : {"?CURRENTPAGE", "?PAGESACROSS", "?PAGESDOWN"}) p.window.disable(p.number(spin));
    p.window.disable(p.number("?VIEWMENU"));
  } else {
    const int current = p.number("?CURRENTPAGE");
    p.window.setRange(current, 1, p.s.TotalPages);
    p.window.setMessage(current, "Enter a page number from 1 to " + std::to_string(p.s.TotalPages));
  }
  SetZoom(p, ZoomNoZoom);
  RefreshPreview(p);
}

// In thumbnail mode the step is given the grid's slot count; in zoom mode it is given 0, which
// stands for moving by one page.
void Next(Preview& p) {
  p.s.CurrentPage = NextPage(p.s.CurrentPage, p.s.TotalPages, ThumbnailMode(p) ? p.s.ThumbnailCount : 0);
}

void Previous(Preview& p) { p.s.CurrentPage = PreviousPage(p.s.CurrentPage, ThumbnailMode(p) ? p.s.ThumbnailCount : 0); }

void ZoomPopup(Preview& p) {
  const ZoomMode chosen = ZoomModeOfPopupItem(rt::popup(ZoomPopupText(CurrentZoom(p))));
  // ZoomModeCount is no mode but the answer for no choice, and must not reach SetZoom, where it
  // would index past the modes.
  if (chosen == ZoomModeCount) return;
  SetZoom(p, chosen);
  RefreshPreview(p);
}

// A value typed outside a spin box's range becomes the nearest bound.
void CorrectRejectedSpin(Preview& p, int number) {
  rt::Control* c = p.window.control(number);
  if (!c || c->def->kind != rt::Kind::Spin || !c->use.bound()) return;
  // Text that does not parse as a number leaves the variable alone. With bounds 1 to 12, a typed
  // 50 becomes 12 and a typed 0 becomes 1.
  const auto typed = rt::parseNumber(c->def->picture, c->shown);
  if (typed && *typed > c->high) c->use.setNumber(c->high);
  else if (typed && *typed < c->low) c->use.setNumber(c->low);
  RefreshPreview(p);
}

// The page keys are posted as Accepted events for the menu items, so they reach Next and Previous
// through Accepted like a choice made there.
void AlertedKeyOrClick(Preview& p) {
  const int field = p.window.field();
  const int code = rt::keyCode();
  if (code == rt::key::PgUp) {
    p.window.post(rt::event::Accepted, p.number("?PREVIOUS"));
  } else if (code == rt::key::PgDn) {
    p.window.post(rt::event::Accepted, p.number("?NEXT"));
  } else if (code == rt::key::MouseLeft && field == pc::ZoomedPage) {
    SetZoom(p, ZoomNoZoom);
    RefreshPreview(p);
  } else if (code == rt::key::MouseLeft && field >= pc::FirstThumbnail && field < pc::FirstThumbnail + p.s.ThumbnailCount) {
    // The current page sits in slot 0, so the slot's offset is added to it: with page 5 current, a
    // click on the fourth thumbnail opens page 8.
    p.s.CurrentPage += field - pc::FirstThumbnail;
    SetZoom(p, ZoomPageWidth);
    RefreshPreview(p);
  }
}

void Accepted(Preview& p, int field) {
  auto is = [&](const char* equate) { return field == p.number(equate); };
  if (is("?PRINT") || is("?PRINTBUTTON")) {
    p.s.PrintChosen = 1;
    p.window.post(rt::event::CloseWindow);
  } else if (is("?EXIT") || is("?EXITBUTTON")) {
    p.window.post(rt::event::CloseWindow);
  } else if (is("?ZOOMBUTTON")) {
    ZoomPopup(p);
  } else if (is("?CURRENTPAGE")) {
    RefreshPreview(p);
  } else if (is("?NEXT")) {
    Next(p);
    RefreshPreview(p);
  } else if (is("?PREVIOUS")) {
    Previous(p);
    RefreshPreview(p);
  } else if (is("?JUMP")) {
    p.s.CurrentPage = PREVIEW_JUMPTOPAGE(p.s.CurrentPage, p.s.TotalPages);
    RefreshPreview(p);
  } else if (is("?CHANGEDISPLAY")) {
    // The dialog edits the grid in place. In thumbnail mode the refresh notices the difference and
    // rebuilds; in zoom mode the new grid waits until the thumbnails return.
    PREVIEW_SELECTDISPLAY(p.s.PagesAcross, p.s.PagesDown);
    RefreshPreview(p);
  } else {
    for (int m = 0; m < ZoomModeCount; ++m) {
      if (!is(ZoomModes()[m].equate)) continue;
      // SetZoom rewrites all the flags, so choosing the mode already in force leaves it on.
      SetZoom(p, static_cast<ZoomMode>(m));
      RefreshPreview(p);
    }
  }
}

// A change to the grid switches back to thumbnails, the only mode in which the grid can be seen. A
// change of page keeps the mode.
void NewSelection(Preview& p, int field) {
  if (field == p.number("?PAGESACROSS") || field == p.number("?PAGESDOWN")) {
    SetZoom(p, ZoomNoZoom);
    RefreshPreview(p);
  } else if (field == p.number("?CURRENTPAGE")) {
    RefreshPreview(p);
  }
}

}  // namespace

void REPORTPREVIEW(PreviewQueueType& PreviewQueue) {
  ProcedureWords words = EnterProcedure();
  if (PreviewQueue.count() == 0) {   // nothing to show or to print
    LeaveProcedure(words);
    return;
  }
  Preview p(PreviewQueue);
  StartPreview(p);
  while (p.window.accept()) {
    switch (p.window.event()) {
      // A new window size changes both the slot sizes and the zoom factor, so everything is laid
      // out again.
      case rt::event::Sized: RefreshPreview(p); break;
      case rt::event::NewSelection: NewSelection(p, p.window.field()); break;
      case rt::event::Rejected: CorrectRejectedSpin(p, p.window.field()); break;
      case rt::event::AlertKey: AlertedKeyOrClick(p); break;
      case rt::event::Accepted: Accepted(p, p.window.field()); break;
      default: break;
    }
  }
  // Only the Print choices set PrintChosen in this code, so Exit and the window's close box both
  // answer Cancelled.
  words.ThisResponse = p.s.PrintChosen == 1 ? response::Completed : response::Cancelled;
  LeaveProcedure(words);
}
