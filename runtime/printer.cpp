// The program-wide printer device and where a job goes: the CUPS queue of that
// name (through libcups, so CUPS_SERVER is honoured), or else a new PDF file in
// printed/<device>/. Runtime threads take turns on one OS thread, so the device
// name needs no lock.
#include "runtime/printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "runtime/detail/aside.h"
#include "runtime/detail/printer_pdf.h"

namespace rt {

namespace {

std::optional<std::string>& current() {
  static std::optional<std::string> name;
  return name;
}

// The print server is asked aside (runtime/detail/aside.h): a slow or stuck
// server holds up only the window that asked.
std::string cupsDefault() {
  auto name = std::make_shared<std::string>();
  detail::runAside([name] {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return;
    if (dest->name) *name = dest->name;
    cupsFreeDests(1, dest);
  });
  return *name;
}

// A stopped queue takes jobs and keeps them until it is started again
// (IPP printer-state 5). Asked on the OS thread that printed.
bool queueIsStopped(const std::string& device) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, device.c_str(), nullptr);
  if (!dest) return false;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const bool stopped = state && std::strcmp(state, "5") == 0;
  cupsFreeDests(1, dest);
  return stopped;
}

Status osError(int code, const std::string& what) {
  return Status::driver(code, what + ": " + std::strerror(code));
}

// A new file in `folder` that no earlier job has: job-0001.pdf, job-0002.pdf ...
// Created here (O_EXCL), so two jobs never get the same name.
Status newJobFile(const std::string& folder, std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Status::driver(ec.value(), "Cannot make the folder " + folder + ": " + ec.message());
  for (int n = 1; n < 1000000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/job-%04d.pdf", n);
    path = folder + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) { ::close(fd); return Status::success(); }
    if (errno != EEXIST) return osError(errno, "Cannot create " + path);
  }
  return Status::driver(EEXIST, "No free job file name in " + folder);
}

Status printToFile(const std::string& device, const PageFiles& pages,
                   std::string_view title, PrintJob& job) {
  std::string path;
  Status s = newJobFile(printedFolder(device), path);
  if (!s.ok()) return s;
  s = writePagesPdf(pages, title, path);
  if (!s.ok()) { std::remove(path.c_str()); return s; }
  job.file = path;
  return s;
}

Status printToCups(const std::string& device, const PageFiles& pages,
                   std::string_view title, PrintJob& job) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zentil-job-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) return osError(errno, "Cannot create a spool file in " + path);
  ::close(fd);
  Status s = writePagesPdf(pages, title, path);
  if (!s.ok()) {
    std::remove(path.c_str());
    return s;
  }
  struct Sent {
    int id = 0;
    int error = 0;
    std::string text;
    bool stopped = false;
  };
  auto sent = std::make_shared<Sent>();
  detail::runAside([sent, device, path, t = std::string(title)] {
    sent->id = cupsPrintFile(device.c_str(), path.c_str(), t.c_str(), 0, nullptr);
    if (sent->id <= 0) {
      sent->error = static_cast<int>(cupsLastError());
      sent->text = cupsLastErrorString();
    } else {
      sent->stopped = queueIsStopped(device);
    }
    std::remove(path.c_str());
  });
  if (sent->id > 0) {
    job.cupsJob = sent->id;
    job.queueStopped = sent->stopped;
  } else {
    s = Status::driver(sent->error, sent->text);
  }
  return s;
}

}  // namespace

std::string printerName() {
  auto& name = current();
  if (!name) {
    std::string fromCups = cupsDefault();
    name = fromCups.empty() ? std::string("PDF") : fromCups;
  }
  return *name;
}

void setPrinterName(std::string_view device) { current() = std::string(device); }

bool printerQueueExists(std::string_view device) {
  if (device.empty()) return false;
  auto found = std::make_shared<bool>(false);
  detail::runAside([found, name = std::string(device)] {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
    *found = dest != nullptr;
    if (dest) cupsFreeDests(1, dest);
  });
  return *found;
}

std::string printedFolder(std::string_view device) {
  // One folder name whatever the device is called: no separators, no "." or "..".
  std::string safe;
  for (unsigned char c : device) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == ' ' || c == '-' || c == '_' || c == '.' || c >= 0x80;
    safe += plain ? static_cast<char>(c) : '_';
  }
  if (safe.empty() || safe.find_first_not_of('.') == std::string::npos) safe = "_" + safe;
  return "printed/" + safe;
}

Status printPages(const std::vector<std::string>& pages, std::string_view title, PrintJob* job) {
  return printPagesTo(printerName(), pages, title, job);
}

Status printPagesTo(std::string_view device, const std::vector<std::string>& pages,
                    std::string_view title, PrintJob* job) {
  return printPagesTo(device, PageFiles{static_cast<int>(pages.size()), [&pages](int i) { return pages[static_cast<std::size_t>(i)]; }},
                      title, job);
}

Status printPagesTo(std::string_view device, const PageFiles& pages, std::string_view title, PrintJob* job) {
  PrintJob done;
  done.device = std::string(device);
  Status s;
  if (pages.count > 0) {
    done.pages = pages.count;
    s = printerQueueExists(device) ? printToCups(done.device, pages, title, done)
                                   : printToFile(done.device, pages, title, done);
    if (!s.ok()) done.pages = 0;
  }
  if (job) *job = done;
  return report(s);
}

}  // namespace rt
