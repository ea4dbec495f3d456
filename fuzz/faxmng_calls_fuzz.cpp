// What the fax manager is sent: the values a send pokes to "Sendfax", one a
// line of the input, gathered into a job and turned into sendfax's
// arguments. Nothing crashes; no value reaches an argument with a control
// character (the cover text keeps only its line feeds); the log line of the
// call reads back, as a shell would, to exactly those arguments; a value
// written on one line of a log reads back to itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/faxmng/job_gathering.h"
#include "tools/faxmng/one_line.h"
#include "tools/faxmng/sendfax_arguments.h"

namespace {

bool control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A command line as a POSIX shell splits it: words apart at blanks, '...'
// taken as it stands, a backslash quoting the next character.
std::vector<std::string> shellWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      std::size_t close = line.find('\'', i + 1);
      FUZZ_EXPECT(close != std::string_view::npos, "quotes are closed");
      word += line.substr(i + 1, close - i - 1);
      i = close;
      inWord = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string fromOneLine(std::string_view written) {
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\' || i + 1 == written.size()) {
      out += written[i];
      continue;
    }
    char c = written[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  JobGathering gathering;
  gathering.begin();
  for (std::size_t at = 0; at <= input.size();) {
    std::size_t nl = input.find('\n', at);
    std::string_view value = input.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    gathering.take(value);
    std::string written = OneLine(value);
    FUZZ_EXPECT(written.find('\n') == std::string::npos && written.find('\r') == std::string::npos, "one line");
    FUZZ_EXPECT(fromOneLine(written) == value, "a logged value reads back");
    ParseFaxCommand(value);
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  FaxJob job = gathering.finish();
  for (const FaxRecipient& recipient : job.recipients) {
    UnsendableReason(recipient);
    std::vector<std::string> arguments = SendfaxArguments(job, recipient, job.server);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      bool coverText = i > 0 && arguments[i - 1] == "-c";
      for (unsigned char c : arguments[i])
        FUZZ_EXPECT(!control(c) || (coverText && c == '\n'), "no control character in an argument");
    }
    std::string line = CommandLineText("sendfax", arguments);
    if (line.find('\n') == std::string::npos) {
      std::vector<std::string> words = shellWords(line);
      FUZZ_EXPECT(!words.empty() && words[0] == "sendfax", "the program first");
      words.erase(words.begin());
      FUZZ_EXPECT(words == arguments, "the logged command line reads back to its arguments");
    }
  }
  return 0;
}
