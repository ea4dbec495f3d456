// PRINTPRODUCTS: prints every product, ordered by name, as a paged report. The
// pages are collected while the progress window runs, shown in the preview,
// and printed only when the user chooses Print there.
#include <filesystem>
#include <string>

#include "data/data.h"
#include "runtime/dialog.h"
#include "runtime/printer.h"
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

// Where a job is that did not simply go to the printer: one that no printer
// queue took was kept as a PDF file, one a stopped queue took waits there.
void TellWhereTheJobWent(const ProductsReportRun& run) {
  const rt::PrintJob& job = run.report.lastJob();
  std::string text;
  if (!job.file.empty()) {
    std::error_code unknown;
    const std::string path = std::filesystem::absolute(job.file, unknown).string();
    text = "No printer took the report, so it was saved as a PDF file:\n" + (unknown ? job.file : path);
  } else if (job.queueStopped) {
    text = "The printer " + job.device +
           " is stopped: the report waits in its queue and is printed once the printer is started again.";
  }
  if (!text.empty()) rt::message({text, "Products report", rt::Icon::Information, rt::button::Ok, rt::button::Ok});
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
  if (CloseProductsReport(run).ok()) TellWhereTheJobWent(run);
  PreviewQueue.clear();
  ReleaseProducts(run);
  LeaveProcedure(words);
}
