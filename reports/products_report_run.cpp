// The products report's run: opening the view when the progress window opens,
// reading the next product, the print cycle of each timer event, and closing.
#include "reports/products_report_run.h"

#include <string>

#include "common/file_use.h"
#include "data/files.h"
#include "common/progress_window.h"
#include "common/standard_message.h"
#include "reports/products_report_layout.h"
#include "runtime/dialog.h"
#include "runtime/printer.h"
#include "runtime/time_slice.h"

namespace {

// The report engine's own failures (its folder, its pages, the printer) have
// no standard message; they are shown with the error the engine gave.
void ShowReportFailure(const rt::Status& s, const std::string& doing) {
  const bool driver = s.code == rt::err::DriverError;
  rt::MessageBoxRequest box;
  box.caption = "Report Error";
  box.text = "Error: (" + (driver ? s.driverText : s.text) + " (" +
             std::to_string(driver ? s.driverCode : s.code) + ")) " + doing + ".";
  box.icon = rt::Icon::Exclamation;
  rt::message(box);
}

int Control(ProductsReportRun& run, const char* equate) { return run.progressWindow.number(equate); }

void Finish(ProductsReportRun& run) {
  run.finished = true;
  run.progressWindow.post(rt::event::CloseWindow);
}

void ReadNextProduct(ProductsReportRun& run) {
  const rt::Status s = run.view.next();
  if (!s.ok()) {
    if (s.code != rt::err::NoRecord) StandardMessage(Message::RecordRetrievalError, s, ProductsRow.name);
    run.ThisResponse = response::Cancelled;
    run.recordStatus = 1;
    return;
  }
  run.ThisResponse = response::Completed;
  run.recordStatus = 0;
  if (CountRecordRead(run.progress)) {
    run.progressWindow.setText(Control(run, "?PROGRESS:PCTTEXT"), PercentCompletedText(run.progress.shownPercent));
    run.progressWindow.display();
  }
}

void OpenTheReport(ProductsReportRun& run) {
  const std::string inForce = rt::printerName();
  if (run.instance.printerDevice) {
    GLO.SAVEDPRINTER = inForce;
    rt::setPrinterName(run.instance.printerDevice);
  }
  const rt::Status s = run.report.open();
  // The report took its device as it opened, so the run's own device was in
  // force for that moment only: a report another thread opens meanwhile still
  // goes to the printer the user chose, which comes back under its whole name
  // (the saved copy keeps 40 characters of it).
  if (run.instance.printerDevice) rt::setPrinterName(inForce);
  if (!s.ok()) {
    ShowReportFailure(s, "opening the report");
    run.ThisResponse = response::Cancelled;
    Finish(run);
    return;
  }
  run.reportOpened = true;
  if (run.instance.preview) run.report.setPreview(true);
}

// The progress window has opened: the view in product-name order, the first
// product, and the report when there is one.
void StartReading(ProductsReportRun& run) {
  if (rt::Status s = run.view.setOrder(PRO_BYPRODUCT); !s.ok()) StandardMessage(Message::ViewOpenError, s);
  run.view.setFilter({});
  if (rt::Status s = run.view.open(); !s.ok()) StandardMessage(Message::ViewOpenError, s);
  ReadNextProduct(run);
  if (run.recordStatus == 1) {
    run.ThisResponse = response::Cancelled;
    Finish(run);
    return;
  }
  OpenTheReport(run);
}

// One timer event: the product in the buffer and the ones after it are
// printed until the cycle's time slice is used, at least RecordsPerCycle of
// them; the progress window answers Cancel and its close box between cycles.
void PrintCycle(ProductsReportRun& run) {
  if (run.finished || !run.reportOpened) return;
  const rt::TimeSlice slice;
  for (Long i = 0; i < RecordsPerCycle || !slice.used(); ++i) {
    const rt::Status printed = run.report.print(-1);
    if (!printed.ok()) {
      ShowReportFailure(printed, "printing a product");
      run.ThisResponse = response::Cancelled;
      Finish(run);
      return;
    }
    ReadNextProduct(run);
    if (run.recordStatus == 1) {
      run.ThisResponse = response::Completed;
      Finish(run);
      return;
    }
    run.ThisResponse = response::Cancelled;
  }
}

}  // namespace

ProductsReportRun::ProductsReportRun(const ProductsReportInstance& kind)
    : instance(kind),
      PRO(PRODUCTS.buffer()),
      report(ProductsReportDefinition(kind.reportStructure, PRO)),
      progressWindow(ProgressWindowDefinition(kind.progressStructure, progress.shownPercent)),
      view(PRODUCTS) {}

void TakeProducts(ProductsReportRun& run) {
  run.productsHeld = UseFile(PRODUCTS);
  std::int64_t records = 0;
  PRODUCTS.count(records);
  run.progress = ReadProgress{.recordTotal = static_cast<Long>(records)};
}

Long ProduceProductsReport(ProductsReportRun& run) {
  rt::Window& window = run.progressWindow;
  window.open();
  run.progress.shownPercent = 0;
  window.setText(Control(run, "?PROGRESS:PCTTEXT"), ZeroPercentText);
  window.setTitle(run.instance.progressTitle);
  window.setText(Control(run, "?PROGRESS:USERSTRING"), "");
  window.display();
  PRODUCTS.send("QUICKSCAN=on");
  while (window.accept()) {
    switch (window.event()) {
      case rt::event::OpenWindow: StartReading(run); break;
      case rt::event::Timer: PrintCycle(run); break;
      case rt::event::CloseWindow:
        // Closed by the user before the end: nothing is complete.
        if (!run.finished) run.ThisResponse = response::Cancelled;
        break;
      case rt::event::Accepted:
        if (window.field() == Control(run, "?PROGRESS:CANCEL")) {
          run.ThisResponse = response::Cancelled;
          Finish(run);
        }
        break;
      default: break;
    }
  }
  PRODUCTS.send("QUICKSCAN=off");
  return run.ThisResponse;
}

rt::Status FinishLastPage(ProductsReportRun& run) {
  const rt::Status s = run.report.endPage();
  if (!s.ok()) ShowReportFailure(s, "storing the last page");
  return s;
}

rt::Status CloseProductsReport(ProductsReportRun& run) {
  rt::Status s;
  if (run.reportOpened) {
    s = run.report.close();
    run.reportOpened = false;
    if (!s.ok()) ShowReportFailure(s, "printing the report");
  }
  return s;
}

void AbandonProductsReport(ProductsReportRun& run) {
  if (!run.reportOpened) return;
  run.report.abandon();
  run.reportOpened = false;
}

void ReleaseProducts(ProductsReportRun& run) { ReleaseFile(PRODUCTS, run.productsHeld); }
