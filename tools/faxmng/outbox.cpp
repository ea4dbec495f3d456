// The outbox's job folders and their files.
#include "tools/faxmng/outbox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>

#include <sys/stat.h>

#include "tools/faxmng/one_line.h"

namespace fs = std::filesystem;

namespace {

// Keeps each fax job as a folder of small files and reads those folders back. make or attach sets
// the folder that the other OutboxJob methods build their paths from, so one of them has to come
// first. For a recipient, writeArguments and writeKept leave an .args and a .txt file, sent
// deletes both, and removeWhenDone takes the folder away once no name starting with "recipient-"
// is left. KeptFaxesIn finds faxes by their .txt files, so an .args file alone does not make one.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of "key: value" in a kept recipient's file, as it was written.
std::string field(const std::string& text, const std::string& key) {
  const std::string start = key + ": ";
  // The key counts only at the start of a line. In "number: 5\ncontact: Ann\n" the key "contact"
  // matches at the newline, 9, so the line starts at 10, the value at 19, and it ends before the
  // newline at 22: "Ann".
  std::size_t at = text.rfind("\n" + start);
  at = text.starts_with(start) ? 0 : at == std::string::npos ? at : at + 1;
  if (at == std::string::npos) return {};
  at += start.size();
  const std::size_t end = text.find('\n', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// "recipient-12.txt" -> 12; 0 for any other name.
int recipientNumber(const std::string& name) {
  constexpr std::string_view Prefix = "recipient-", Ending = ".txt";
  // The size test turns away "recipient-.txt", whose empty digits would make std::stoi throw.
  if (!name.starts_with(Prefix) || !name.ends_with(Ending) || name.size() <= Prefix.size() + Ending.size()) return 0;
  const std::string digits = name.substr(Prefix.size(), name.size() - Prefix.size() - Ending.size());
  // Six digits at most keep std::stoi inside the range of int.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return 0;
  return std::stoi(digits);
}

std::string writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // Closing flushes the buffer, so a write that fails only then still shows in the test of the
  // stream below.
  out.close();
  return out ? std::string() : "cannot write " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string OutboxJob::make(const std::string& outbox) {
  std::error_code ec;
  fs::create_directories(outbox, ec);
  if (ec) return "cannot make " + outbox + ": " + ec.message();
  for (int n = 1; n < 1000000; ++n) {
    char name[16];
    // Four digits are a minimum width: 1 gives "0001", 10000 gives "10000".
    std::snprintf(name, sizeof name, "%04d", n);
    const std::string folder = outbox + "/job-" + name;
    // mkdir fails on a folder that is there: two jobs never share one.
    if (::mkdir(folder.c_str(), 0755) == 0) {
      folder_ = folder;
      number_ = name;
      return {};
    }
    // Only a taken name moves on to the next number; another error, such as a missing permission,
    // would come back for each name.
    if (errno != EEXIST) return "cannot make " + folder + ": " + std::strerror(errno);
  }
  return "no free job folder in " + outbox;
}

void OutboxJob::attach(const std::string& folder) {
  folder_ = folder;
  const std::string name = fs::path(folder).filename().string();
  // "outbox/job-0001" gives "0001"; a folder named otherwise gives its whole name.
  number_ = name.starts_with("job-") ? name.substr(4) : name;
}

std::vector<KeptFax> KeptFaxesIn(const std::string& outbox) {
  std::vector<KeptFax> kept;
  std::error_code ec;
  std::vector<fs::path> jobs;
  for (const auto& entry : fs::directory_iterator(outbox, ec))
    if (entry.path().filename().string().starts_with("job-") && entry.is_directory(ec)) jobs.push_back(entry.path());
  // A directory is listed in no set order. The names sort as text, which the zero padding makes
  // number order up to job-9999.
  std::sort(jobs.begin(), jobs.end());
  for (const fs::path& job : jobs) {
    std::vector<KeptFax> ofJob;
    for (const auto& entry : fs::directory_iterator(job, ec)) {
      const int n = recipientNumber(entry.path().filename().string());
      if (n == 0) continue;
      const std::string text = readFile(entry.path());
      KeptFax k;
      k.folder = (fs::path(outbox) / job.filename()).string();
      k.recipient = n;
      k.who = {field(text, "number"), field(text, "contact"), field(text, "company")};
      k.reason = field(text, "kept");
      const std::string args = readFile(job / ("recipient-" + std::to_string(n) + ".args"));
      // Each argument ends at its NUL: "-l\0-n\0" gives "-l" and "-n", and bytes after the last
      // NUL are dropped. A missing .args file reads as empty text and leaves no arguments, which
      // StatusText reports as a fax that cannot be sent as it is.
      for (std::size_t at = 0, end; (end = args.find('\0', at)) != std::string::npos; at = end + 1)
        k.arguments.push_back(args.substr(at, end - at));
      ofJob.push_back(std::move(k));
    }
    // Compared as numbers, so recipient 10 comes after recipient 2.
    std::sort(ofJob.begin(), ofJob.end(), [](const KeptFax& a, const KeptFax& b) { return a.recipient < b.recipient; });
    kept.insert(kept.end(), ofJob.begin(), ofJob.end());
  }
  return kept;
}

std::string OutboxJob::copyPages(const std::vector<std::string>& pages, std::vector<std::string>& copies) const {
  copies.clear();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Absolute, so the path still holds for a process with another working directory.
    const fs::path copy = fs::absolute(folder_ + "/report-" + std::to_string(i + 1) + ".pdf");
    std::error_code ec;
    fs::copy_file(pages[i], copy, fs::copy_options::overwrite_existing, ec);
    // The first failure ends the copying; `copies` then holds just the pages copied before it.
    if (ec) return "cannot copy " + pages[i] + " to " + copy.string() + ": " + ec.message();
    copies.push_back(copy.string());
  }
  return {};
}

std::string OutboxJob::writeJob(const FaxJob& job) const {
  std::string text;
  const auto line = [&](const char* key, const std::string& value) {
    text += std::string(key) + ": " + OneLine(value) + "\n";
  };
  line("cover page", job.coverPage);
  line("cover text", job.coverText);
  for (const std::string& a : job.attachments) line("attachment", a);
  line("resolution", job.highResolution ? "high" : "low");
  line("send screen", job.showSendScreen ? "asked for (sendfax shows none)" : "no");
  for (const std::string& c : job.notUnderstood) line("not understood", c);
  for (const FaxRecipient& r : job.recipients) line("recipient", r.number + " / " + r.contact + " / " + r.company);
  return writeFile(folder_ + "/job.txt", text);
}

std::string OutboxJob::writeArguments(int recipient, const std::vector<std::string>& arguments) const {
  std::string content;
  // Added as a char, the NUL becomes a real byte of the content; the literal "\0" would add
  // nothing. An empty argument is kept as a lone NUL.
  for (const std::string& a : arguments) content += a + '\0';
  return writeFile(file(recipient, ".args"), content);
}

std::string OutboxJob::writeKept(int recipient, const FaxRecipient& who, const std::string& reason) const {
  // The keys have to match the ones KeptFaxesIn asks field for.
  return writeFile(file(recipient, ".txt"), "number: " + OneLine(who.number) + "\ncontact: " + OneLine(who.contact) +
                                                 "\ncompany: " + OneLine(who.company) + "\nkept: " +
                                                 OneLine(reason) + "\n");
}

void OutboxJob::sent(int recipient) const {
  // The results are not looked at, since the .txt file may never have been written. A file that
  // stays behind makes removeWhenDone return false.
  std::remove(file(recipient, ".args").c_str());
  std::remove(file(recipient, ".txt").c_str());
}

bool OutboxJob::removeWhenDone() const {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec))
    if (entry.path().filename().string().starts_with("recipient-")) return false;
  // A folder that cannot be opened gives a loop without entries, which must not pass for one with
  // no recipients left.
  if (ec) return false;
  // job.txt and the report copies go with the folder.
  fs::remove_all(folder_, ec);
  return !ec;
}

std::string OutboxJob::file(int recipient, const char* ending) const {
  return folder_ + "/recipient-" + std::to_string(recipient) + ending;
}
