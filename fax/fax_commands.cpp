// Command texts for the fax manager and the dialling rule.
#include "fax/fax_commands.h"

namespace {

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Quotes become apostrophes and control characters blanks; with `lines`,
// each line break becomes one line feed. Trailing blanks go last.
std::string cleaned(std::string_view value, bool lines) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (lines && (c == '\r' || c == '\n')) {
      text += '\n';
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      text += c == '"' ? '\'' : isControl(c) ? ' ' : c;
    }
  }
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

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

std::string CommandValue(std::string_view value) { return cleaned(value, false); }
std::string CommandText(std::string_view text) { return cleaned(text, true); }

std::string SetCoverPageCommand(std::string_view file) { return command("setcoverpage", file); }
std::string FillCoverPageCommand(std::string_view text) { return "fillcoverpage(\"" + CommandText(text) + "\")"; }
std::string AttachCommand(std::string_view file) { return command("attach", file); }
std::string ResolutionCommand(bool high) { return command("resolution", high ? "HIGH" : "LOW"); }
std::string ShowSendScreenCommand() { return command("showsendscreen", "1"); }
std::string FaxServerCommand(std::string_view host) { return command("faxserver", host); }

std::string RecipientCommand(std::string_view number, std::string_view contact, std::string_view company) {
  return "recipient(" + quoted(number) + ",,," + quoted(contact) + "," + quoted(company) + ",,,)";
}

std::string DiallingNumber(std::int64_t ownPhone, std::int64_t fax) {
  if (fax == 0) return {};   // no fax number: "10" would be dialled
  const std::string own = digitsOf(ownPhone);
  const std::string dialled = digitsOf(fax);
  if (own.substr(0, 3) != dialled.substr(0, 3)) return "1" + dialled;
  return dialled.size() > 3 ? dialled.substr(3, 7) : std::string();
}
