// PRINTPRODUCTS: prints every product, ordered by name, as a paged report. The
// pages are collected while the progress window runs, shown in the preview,
// and printed only when the user chooses Print there.
#include <filesystem>
#include <string>

#include "data/data.h"
#include "runtime/dialog.h"
#include "reports/procedures.h"
#include "reports/preview_queue.h"
#include "reports/products_report_run.h"
#include "reports/report_preview.h"

namespace {

// The finished report's pages, in order, go to the preview; they are printed
// when the report closes only if the user chose Print there.
void PreviewAndPrint(ProductsReportRun& run, PreviewQueueType& PreviewQueue) {
  PreviewQueue.reserve(run.report.pageCount());
  for (int i = 0; i < run.report.pageCount(); ++i) PreviewQueue.add(PreviewPageName(run.report.pagePath(i)));
  REPORTPREVIEW(PreviewQueue);
  if (SharedResponse == response::Completed) run.report.setFlushPreview(true);
}

// A job that no printer queue took was kept as a PDF file: the user is told
// where it is.
void TellWhereAFileWent(const ProductsReportRun& run) {
  const std::string& file = run.report.lastJob().file;
  if (file.empty()) return;
  std::error_code unknown;
  const std::string path = std::filesystem::absolute(file, unknown).string();
  rt::message({"No printer took the report, so it was saved as a PDF file:\n" + (unknown ? file : path),
               "Products report", rt::Icon::Information, rt::button::Ok, rt::button::Ok});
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
  if (CloseProductsReport(run).ok()) TellWhereAFileWent(run);
  PreviewQueue.clear();
  ReleaseProducts(run);
  LeaveProcedure(words);
}
