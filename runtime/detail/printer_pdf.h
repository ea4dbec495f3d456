// Writes stored report pages as one PDF document: the form every print job
// takes, whether it goes to a CUPS queue or to a file under printed/.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/printer.h"
#include "runtime/status.h"

namespace rt {

// Writes `pages` (page files, in order) to the file at `path`, which is
// replaced. Each PDF page takes the size of its page file. A missing page
// file gives code 2, a file that is no page 47, a write error a driver error.
Status writePagesPdf(const PageFiles& pages, std::string_view title, const std::string& path);

}  // namespace rt
