// The fax run's products report.
#include "fax/fax_report.h"

#include "app/files.h"

// Holds PRODUCTS for a fax run: takeProducts keeps what UseFile answers, and releaseProducts hands
// that answer back to ReleaseFile.
FaxReport::FaxReport() = default;
FaxReport::~FaxReport() = default;

void FaxReport::takeProducts() { productsHeld_ = UseFile(PRODUCTS); }

Long FaxReport::printToFaxPrinter() { return response::Cancelled; }

void FaxReport::close() {}

void FaxReport::releaseProducts() { ReleaseFile(PRODUCTS, productsHeld_); }

void FaxReport::discard() {}
