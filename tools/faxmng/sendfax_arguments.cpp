// Building sendfax's arguments and reading its answer.
#include "tools/faxmng/sendfax_arguments.h"

#include <algorithm>

namespace {

// Turns a job and one recipient into sendfax's argument list, and finds the job id in what sendfax
// prints. SendfaxArguments does not check the number itself; that is UnsendableReason's part,
// while the contact goes through CoverName on its way into -d. CommandLineText is for reading only
// and quotes what the list holds unquoted.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool plainWord(std::string_view s) {
  // std::all_of is true for no characters, yet an empty argument needs its quotes or a shell would
  // drop it.
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
  });
}

std::string shellQuoted(std::string_view s) {
  if (plainWord(s)) return std::string(s);
  std::string out = "'";
  // A quote closes the string, stands escaped and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string UnsendableReason(const FaxRecipient& recipient) {
  const std::string& n = recipient.number;
  // Without a digit there is nothing to dial: "" and "+-" both end here, with different texts.
  if (std::none_of(n.begin(), n.end(), isDigit)) return n.empty() ? "no number to dial" : "not a fax number: " + n;
  const bool dialChars = std::all_of(n.begin(), n.end(), [](char c) {
    return isDigit(c) || std::string_view("+ -.()").find(c) != std::string_view::npos;
  });
  return dialChars ? std::string() : "not a fax number: " + n;
}

std::string CoverName(std::string_view contact) {
  std::string name(contact);
  // Replaced before the trimming, so "@Ann#" becomes " Ann " and then "Ann".
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '@' || c == '#'; }, ' ');
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> SendfaxArguments(const FaxJob& job, const FaxRecipient& recipient,
                                          const std::string& host) {
  std::vector<std::string> args;
  if (!host.empty()) args.insert(args.end(), {"-h", host});
  args.push_back(job.highResolution ? "-m" : "-l");
  if (job.coverPage.empty() && job.coverText.empty()) args.push_back("-n");
  if (!job.coverPage.empty()) args.insert(args.end(), {"-C", job.coverPage});
  if (!job.coverText.empty()) args.insert(args.end(), {"-c", job.coverText});
  if (!recipient.company.empty()) args.insert(args.end(), {"-x", recipient.company});
  const std::string name = CoverName(recipient.contact);
  // A contact of only spaces, "@" and "#" comes back empty; the number then stands without an "@".
  args.insert(args.end(), {"-d", name.empty() ? recipient.number : name + "@" + recipient.number});
  args.push_back("--");
  args.insert(args.end(), job.pages.begin(), job.pages.end());
  args.insert(args.end(), job.attachments.begin(), job.attachments.end());
  return args;
}

std::string SendfaxJobId(std::string_view output) {
  constexpr std::string_view Marker = "request id is ";
  std::size_t at = output.find(Marker);
  if (at == std::string_view::npos) return {};
  at += Marker.size();
  // Takes the digits right after the marker: "request id is 17 (group" gives "17", and no digit
  // there gives an empty id.
  std::size_t end = at;
  while (end < output.size() && isDigit(output[end])) ++end;
  return std::string(output.substr(at, end - at));
}

std::string CommandLineText(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line(program);
  for (const std::string& a : arguments) line += " " + shellQuoted(a);
  return line;
}
