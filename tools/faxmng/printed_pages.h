// The report's pages as the fax printer leaves them: while a send is under
// way the program prints the report to the device "winFax", which (with no
// CUPS queue of that name) writes each job as a new PDF file into
// printed/winFax/ under the folder both programs run in. The files there when
// the send began are not its pages; a file is taken only once it is written
// to its end.
#pragma once
#include <set>
#include <string>
#include <vector>

// The names of the PDF files in `folder`, sorted; none when there is no folder.
std::set<std::string> PdfFilesIn(const std::string& folder);

// Whether the PDF file at `path` is written to its end: "%%EOF" closes it.
bool PdfComplete(const std::string& path);

class PrintedPages {
 public:
  // Remembers the files in `folder` now: they belong to no send that begins now.
  explicit PrintedPages(std::string folder);

  // The paths of the files printed since, except those in `taken`, in name
  // order; empty while there are none or one is still being written.
  std::vector<std::string> newPages(const std::set<std::string>& taken) const;

 private:
  std::string folder_;
  std::set<std::string> before_;
};
