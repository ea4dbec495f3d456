// The products report: page header with the title and the column headings,
// one detail band per product, page footer with the page number. The print
// run and the fax run load it under their own structure names.
#pragma once
#include <string>

#include "data/data.h"
#include "runtime/report.h"

// "PRINTPRODUCTS$REPORT", "FAXPRODUCTS$REPORT": the detail controls show the
// fields of `PRO` at the moment each band is printed.
rt::ReportDef ProductsReportDefinition(const std::string& structure, ProductsRecord& PRO);
