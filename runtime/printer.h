// The program-wide printer and the printing of stored report pages.
//
// The printer is a device name, read and written as text. A job printed to a
// device goes to the CUPS queue of that name; when CUPS has no such queue (or
// no CUPS is reachable) it is written as a PDF file into printed/<device>/
// under the current directory, a new file per job, so nothing printed is lost.
// Everything here runs on the calling thread and blocks until the job is
// handed over. Printing leaves its status as the thread's current error.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/status.h"

namespace rt {

// The device name in force. Until set, the CUPS default destination, or "PDF"
// when there is none.
std::string printerName();
void setPrinterName(std::string_view device);

// Where a job went.
struct PrintJob {
  std::string device;
  int pages = 0;
  int cupsJob = 0;       // the CUPS job id; 0 when written to a file
  std::string file;      // the PDF written under printed/<device>/; empty for CUPS
  bool queueStopped = false;   // the CUPS queue took the job but is stopped: it waits there
};

// Whether CUPS has a queue named `device`.
bool printerQueueExists(std::string_view device);

// The folder a device's jobs go to when CUPS has no queue of that name:
// "printed/<device>", the name made safe as one folder name.
std::string printedFolder(std::string_view device);

// Prints page files (as stored by the report engine) as one job of `title`
// to `device`, or to the printer in force. No pages, no job. A page file that
// is missing (code 2) or no page (47) stops the job before anything is sent;
// CUPS and file errors come back as driver errors (90) with their own text.
Status printPages(const std::vector<std::string>& pages, std::string_view title = "Zentil",
                  PrintJob* job = nullptr);

// The page files of one job, in order, named when they are needed: a long
// report's thousands of names need not all be kept at once.
struct PageFiles {
  int count = 0;
  std::function<std::string(int index)> name;   // index from 0
};
Status printPagesTo(std::string_view device, const PageFiles& pages, std::string_view title = "Zentil",
                    PrintJob* job = nullptr);
Status printPagesTo(std::string_view device, const std::vector<std::string>& pages,
                    std::string_view title = "Zentil", PrintJob* job = nullptr);

// The platform's printer-setup dialog; the chosen printer becomes the one in
// force. Returns true when the user chose one. Does nothing (false) without a
// display (offscreen) or an application object. Call it from the presenter's
// side (the Qt event loop), not from a runtime thread.
bool printSetupDialog();

}  // namespace rt
