// PREVIEW:JUMPTOPAGE: asks for the page of the report to show.
#include "reports/preview_windows.h"
#include "reports/report_preview.h"

// Runs the jump dialog and returns the page to show. The spin box edits the local `page`, and only
// OK copies it to `result`, so Cancel or closing the window returns currentPage.
Long PREVIEW_JUMPTOPAGE(Long currentPage, Long pageCount) {
  Long page = currentPage;
  Long result = currentPage;
  rt::Window window(JumpWindowDefinition(page));
  window.open();
  // The definition allows only page 1; the real range is set once the window is open.
  window.setRange(window.number("?JUMPPAGE"), 1, pageCount);
  while (window.accept()) {
    if (window.event() != rt::event::Accepted) continue;
    if (window.field() == window.number("?OKBUTTON")) {
      result = page;
      break;
    }
    if (window.field() == window.number("?CANCELBUTTON")) break;
  }
  window.close();
  return result;
}
