// The products report of a fax run: the products report's layout, progress
// window and reading cycle, printed to the fax printer without a preview.
#pragma once
#include "app/data.h"

class FaxReport {
 public:
  FaxReport();
  ~FaxReport();
  FaxReport(const FaxReport&) = delete;
  FaxReport& operator=(const FaxReport&) = delete;

  // Takes PRODUCTS through its use counter and counts its records.
  void takeProducts();
  // Reads every product into the report while the progress window runs; the
  // report goes to the fax printer. Completed when the end of the products
  // was reached, cancelled otherwise.
  Long printToFaxPrinter();
  // Closes the report, which ends the print job.
  void close();
  // Lets PRODUCTS go when it was taken.
  void releaseProducts();
  // Closes and discards the progress window and the report.
  void discard();

 private:
  bool productsHeld_ = false;
};
