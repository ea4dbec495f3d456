// PREVIEW:SELECTDISPLAY: changes how many thumbnails the preview shows across
// and down. There is no cancel: the spin boxes edit the grid itself.
#include "reports/preview_windows.h"
#include "reports/report_preview.h"

void PREVIEW_SELECTDISPLAY(Long& pagesAcross, Long& pagesDown) {
  rt::Window window(SelectWindowDefinition(pagesAcross, pagesDown));
  window.open();
  while (window.accept()) {
  }
  window.close();
}
