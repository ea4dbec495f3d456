// Command texts for the fax manager and the dialling rule.
#include "fax/fax_commands.h"

namespace {

std::string quoted(std::string_view value) { return "\"" + CommandValue(value) + "\""; }

std::string command(std::string_view name, std::string_view value) {
  return std::string(name) + "(" + quoted(value) + ")";
}

// Plain decimal digits: no sign, no separators, no leading zeros.
std::string digitsOf(std::int64_t number) {
  std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  return std::to_string(magnitude);
}

}  // namespace

std::string CommandValue(std::string_view value) {
  std::size_t end = value.find_last_not_of(' ');
  std::string text(end == std::string_view::npos ? std::string_view() : value.substr(0, end + 1));
  for (char& c : text)
    if (c == '"') c = '\'';
  return text;
}

std::string SetCoverPageCommand(std::string_view file) { return command("setcoverpage", file); }
std::string FillCoverPageCommand(std::string_view text) { return command("fillcoverpage", text); }
std::string AttachCommand(std::string_view file) { return command("attach", file); }
std::string ResolutionCommand(bool high) { return command("resolution", high ? "HIGH" : "LOW"); }
std::string ShowSendScreenCommand() { return command("showsendscreen", "1"); }

std::string RecipientCommand(std::string_view number, std::string_view contact, std::string_view company) {
  return "recipient(" + quoted(number) + ",,," + quoted(contact) + "," + quoted(company) + ",,,)";
}

std::string DiallingNumber(std::int64_t ownPhone, std::int64_t fax) {
  const std::string own = digitsOf(ownPhone);
  const std::string dialled = digitsOf(fax);
  if (own.substr(0, 3) != dialled.substr(0, 3)) return "1" + dialled;
  return dialled.size() > 3 ? dialled.substr(3, 7) : std::string();
}
