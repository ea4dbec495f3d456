// PRINTPRODUCTS: prints every product, ordered by name, as a paged report. The
// pages are collected while the progress window runs, shown in the preview,
// and printed only when the user chooses Print there.
#include "data/data.h"
#include "reports/procedures.h"
#include "reports/preview_queue.h"
#include "reports/products_report_run.h"
#include "reports/report_preview.h"

namespace {

// The finished report's pages, in order, go to the preview; they are printed
// when the report closes only if the user chose Print there.
void PreviewAndPrint(ProductsReportRun& run, PreviewQueueType& PreviewQueue) {
  for (const std::string& page : run.report.pages()) PreviewQueue.add(PreviewPageName(page));
  REPORTPREVIEW(PreviewQueue);
  if (SharedResponse == response::Completed) run.report.setFlushPreview(true);
}

}  // namespace

void PRINTPRODUCTS() {
  ProductsReportRun run(PrintProductsReport);
  PreviewQueueType PreviewQueue;
  ProcedureWords words = EnterProcedure();
  TakeProducts(run);
  words.ThisResponse = ProduceProductsReport(run);
  if (words.ThisResponse == response::Completed) {
    if (FinishLastPage(run).ok()) PreviewAndPrint(run, PreviewQueue);
    else words.ThisResponse = response::Cancelled;   // the report cannot be shown
  }
  CloseProductsReport(run);
  PreviewQueue.clear();
  ReleaseProducts(run);
  LeaveProcedure(words);
}
