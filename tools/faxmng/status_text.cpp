// The fax manager's status report.
#include "tools/faxmng/status_text.h"

#include "tools/faxmng/run_notice.h"

namespace {

// Builds the status report from log lines and kept faxes that the caller has already read.
// sendLine cuts a NOTICE line down to its stamp and summary; StatusText gathers these, prints the
// last `recent` of them in log order, then lists each kept fax with its reason and what to do
// about it.
constexpr std::size_t StampSize = 19;   // "2026-12-25 00:20:05"

// "NOTICE <stamp> <summary> | <body>" -> "<stamp>  <summary>"; empty for other lines.
std::string sendLine(const std::string& line) {
  const std::string prefix = "NOTICE ";
  // The prefix, the stamp and one separator make 27 characters; a shorter line would break the
  // fixed positions read below.
  if (!line.starts_with(prefix) || line.size() < prefix.size() + StampSize + 1) return {};
  const std::string stamp = line.substr(prefix.size(), StampSize);
  if (stamp[4] != '-' || stamp[13] != ':' || stamp[0] < '0' || stamp[0] > '9') return {};
  std::string summary = line.substr(prefix.size() + StampSize + 1);
  // Without " | " find gives npos, and the whole rest is the summary.
  summary = summary.substr(0, summary.find(" | "));
  return stamp + "  " + summary;
}

}  // namespace

std::string StatusText(const std::vector<std::string>& logLines, const std::vector<KeptFax>& kept,
                       std::size_t recent) {
  std::vector<std::string> sends;
  for (const std::string& line : logLines)
    if (std::string s = sendLine(line); !s.empty()) sends.push_back(s);
  std::string text = "Recent sends (newest last):\n";
  if (sends.empty()) text += "  none in faxmng.log\n";
  // With 12 sends and `recent` 10 it starts at 2. The comparison comes first because an unsigned
  // difference below zero would wrap round.
  for (std::size_t i = sends.size() > recent ? sends.size() - recent : 0; i < sends.size(); ++i)
    text += "  " + sends[i] + "\n";
  text += "Kept in the outbox:\n";
  if (kept.empty()) text += "  nothing\n";
  for (const KeptFax& k : kept) {
    const std::string args = k.folder + "/recipient-" + std::to_string(k.recipient) + ".args";
    text += "  " + k.folder + " recipient " + std::to_string(k.recipient) + ": " + Who(k.who) + "\n";
    text += "    kept: " + k.reason + "\n";
    text += k.arguments.empty() ? "    cannot be sent as it is: correct the customer and fax again\n"
                                : "    send it again: xargs -0 -a " + args + " sendfax\n";
  }
  return text;
}
