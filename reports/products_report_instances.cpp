// The two products report runs and what sets them apart.
#include "reports/products_report_run.h"

// Constant rows that set one shared run apart: the first uses the printer in force and keeps its
// pages for preview, the second switches device only while the report opens.
const ProductsReportInstance PrintProductsReport = {
    .reportStructure = "PRINTPRODUCTS$REPORT",
    .progressStructure = "PRINTPRODUCTS$PROGRESSWINDOW",
    .progressTitle = "Generating Report",
    .preview = true,
    .printerDevice = nullptr,
};

const ProductsReportInstance FaxProductsReport = {
    .reportStructure = "FAXPRODUCTS$REPORT",
    .progressStructure = "FAXPRODUCTS$PROGRESSWINDOW",
    .progressTitle = "Printing Report",
    .preview = false,
    .printerDevice = "winFax",
};
