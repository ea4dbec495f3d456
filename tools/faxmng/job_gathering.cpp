// Parsing the fax manager's commands and gathering them into a job.
#include "tools/faxmng/job_gathering.h"

#include <utility>

#include "tools/faxmng/one_line.h"

namespace {

// Compares ASCII letters without regard to case and without consulting the locale; bytes above
// 0x7F must match exactly, as must the lengths.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "FILE" with its quotes, quotes inside allowed: the command has one value.
std::optional<std::string> oneValue(std::string_view inside) {
  // The length check keeps a lone quote from counting as both the opening and the closing one; ""
  // with nothing inside gives an empty value.
  if (inside.size() < 2 || inside.front() != '"' || inside.back() != '"') return std::nullopt;
  return std::string(inside.substr(1, inside.size() - 2));
}

// "A",,"B" -> A, "", B. Each field is empty or quoted and holds no quote.
std::optional<std::vector<std::string>> fields(std::string_view inside) {
  // Each pass reads one field, then needs a comma or the end. A trailing comma leaves an empty
  // last field, and empty input gives one empty field, so a successful result holds at least one
  // value.
  std::vector<std::string> values;
  std::size_t at = 0;
  for (;;) {
    if (at < inside.size() && inside[at] == '"') {
      std::size_t close = inside.find('"', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      values.emplace_back(inside.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      values.emplace_back();
    }
    if (at == inside.size()) return values;
    // Unquoted text ends here too: the branch above adds an empty field without moving on, so the
    // next character is not a comma.
    if (inside[at] != ',') return std::nullopt;
    ++at;
  }
}

}  // namespace

std::optional<FaxCommand> ParseFaxCommand(std::string_view text) {
  std::size_t open = text.find('(');
  // Empty text fails on the missing parenthesis before back() is reached. With '(' found and ')'
  // last, the length below cannot wrap: "x()" gives 3 - 1 - 2 = 0.
  if (open == std::string_view::npos || open == 0 || text.back() != ')') return std::nullopt;
  FaxCommand command{std::string(text.substr(0, open)), {}};
  std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  if (sameWord(command.name, "recipient")) {
    auto values = fields(inside);
    if (!values) return std::nullopt;
    command.values = std::move(*values);
  } else {
    auto value = oneValue(inside);
    if (!value) return std::nullopt;
    command.values.push_back(std::move(*value));
  }
  return command;
}

std::optional<FaxJob> JobGathering::begin() {
  open_ = true;
  FaxJob before = std::exchange(job_, FaxJob{});
  // Without recipients the earlier send is dropped, whatever cover page or attachments it had
  // gathered.
  if (before.recipients.empty()) return std::nullopt;
  return before;
}

void JobGathering::take(std::string_view text) {
  const auto command = ParseFaxCommand(text);
  const auto is = [&](const char* name) { return command && sameWord(command->name, name); };
  const std::string raw = command && !command->values.empty() ? command->values.front() : std::string();
  const std::string value = SingleLine(raw);
  if (is("setcoverpage")) job_.coverPage = value;
  else if (is("fillcoverpage")) job_.coverText = CoverLines(raw);
  else if (is("attach")) {
    if (!value.empty()) job_.attachments.push_back(value);
  }
  else if (is("resolution") && (sameWord(value, "HIGH") || sameWord(value, "LOW")))
    job_.highResolution = sameWord(value, "HIGH");
  else if (is("faxserver")) {
    // Tabs are already blanks through SingleLine, so they are trimmed as well: "  fax1 " has first
    // 2 and last 5, giving four characters.
    const std::size_t first = value.find_first_not_of(' '), last = value.find_last_not_of(' ');
    job_.server = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
  }
  else if (is("showsendscreen") && (value == "1" || value == "0")) job_.showSendScreen = value == "1";
  else if (is("recipient")) {
    // Index 0 is there because fields() returns at least one value; contact and company are
    // optional, so their indexes are checked.
    const auto& f = command->values;
    job_.recipients.push_back({SingleLine(f[0]), f.size() > 3 ? SingleLine(f[3]) : "", f.size() > 4 ? SingleLine(f[4]) : ""});
  } else {
    job_.notUnderstood.emplace_back(text);
  }
}

// Unlike begin(), this hands the job over even when it has no recipients; JobSubmission::submit
// deals with that case.
FaxJob JobGathering::finish() {
  open_ = false;
  return std::exchange(job_, FaxJob{});
}
