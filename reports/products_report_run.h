// One run of the products report: the progress window, the reading of the
// products by name in time slices of the timer events (at least 25 a
// slice), the percentage, Cancel, and the report
// the products are printed into. The print run (PRINTPRODUCTS, with a preview)
// and the fax run (FAXPRODUCTS, to the fax printer) are the same engine with
// the instance values of their row in the table below.
//
//   ProductsReportRun run(PrintProductsReport);
//   ProcedureWords words = EnterProcedure();
//   TakeProducts(run);
//   words.ThisResponse = ProduceProductsReport(run);
//   ... preview, or tell the fax manager ...
//   CloseProductsReport(run);
//   ReleaseProducts(run);
//   LeaveProcedure(words);
//
// Everything runs on the procedure's thread; the run's window, view and report
// are discarded with it.
#pragma once
#include "data/data.h"
#include "reports/read_progress.h"
#include "runtime/report.h"
#include "runtime/status.h"
#include "runtime/view.h"
#include "runtime/window.h"

struct ProductsReportInstance {
  const char* reportStructure;     // "PRINTPRODUCTS$REPORT"
  const char* progressStructure;   // "PRINTPRODUCTS$PROGRESSWINDOW"
  const char* progressTitle;       // the progress window's title while it runs
  bool preview;                    // keep the pages for a preview instead of printing them
  const char* printerDevice;       // print to this device (the one in force is kept in
                                   // GLO.SAVEDPRINTER, and is in force again as soon as
                                   // the report has opened); nullptr: the printer in force
};

extern const ProductsReportInstance PrintProductsReport;   // "Generating Report", preview
extern const ProductsReportInstance FaxProductsReport;     // "Printing Report", to "winFax"

// Products read and printed in one timer event at least; more while the
// event's time slice (runtime/time_slice.h) lasts.
inline constexpr Long RecordsPerCycle = 25;

struct ProductsReportRun {
  explicit ProductsReportRun(const ProductsReportInstance& instance);
  ProductsReportRun(const ProductsReportRun&) = delete;
  ProductsReportRun& operator=(const ProductsReportRun&) = delete;

  const ProductsReportInstance& instance;
  ProductsRecord& PRO;             // the thread's PRODUCTS record buffer
  ReadProgress progress;
  rt::Report report;
  rt::Window progressWindow;
  rt::View view;
  Byte recordStatus = 0;           // after each read: 0 a product to print, 1 no more
  Long ThisResponse = response::Cancelled;
  bool productsHeld = false;
  bool reportOpened = false;
  bool finished = false;           // the window has been asked to close
};

// Takes PRODUCTS through its use counter and counts its records.
void TakeProducts(ProductsReportRun& run);
// Runs the progress window until the products are read to the end (completed)
// or the user cancels or closes it (cancelled); the file is in quick-scan mode
// meanwhile. Returns the run's response.
Long ProduceProductsReport(ProductsReportRun& run);
// Finishes the report's last page; a failure to store it is shown.
rt::Status FinishLastPage(ProductsReportRun& run);
// Closes the report: its pages are printed when due (see runtime/report.h);
// a failure to print is shown.
rt::Status CloseProductsReport(ProductsReportRun& run);
// Closes the report without printing a page (a run cancelled in its progress
// window).
void AbandonProductsReport(ProductsReportRun& run);
// Lets PRODUCTS go when the run holds it.
void ReleaseProducts(ProductsReportRun& run);
