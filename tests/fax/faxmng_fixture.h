// What the faxmng submission tests share: the fax test folder with faxmng as
// peer (fax_fixture.h), faxmng's JOB lines once its jobs are done, a fax run
// of the program driven to its end, reading the files faxmng leaves, and a
// stand-in sendfax with sends made as a client makes them.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/procedures.h"
#include "runtime/dde.h"
#include "tests/fax/fax_fixture.h"

namespace faxmngtest {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

inline std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write(const fs::path& file, const std::string& content,
                  fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  fs::permissions(file, perms);
}

// "a\0b\0" -> a, b: how the outbox and the stand-in sendfax keep arguments.
inline Args nulSeparated(const std::string& text) {
  Args args;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
    args.push_back(text.substr(at, end - at));
  return args;
}

class FaxmngTest : public faxtest::InFaxFolder {
 protected:
  // No fax server is named unless a test names one.
  void SetUp() override {
    faxtest::InFaxFolder::SetUp();
    ::unsetenv("FAXSERVER");
  }

  // faxmng's JOB lines, once `jobs` jobs are done (or after 30 s).
  Lines jobLines(int jobs = 1) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      Lines lines;
      int done = 0;
      std::ifstream in(folder_ / "faxmng.log");
      for (std::string line; std::getline(in, line);)
        if (line.starts_with("JOB ")) {
          lines.push_back(line);
          done += line.find(" done: ") != std::string::npos || line.starts_with("JOB nothing to send");
        }
      if (done >= jobs || std::chrono::steady_clock::now() > giveUp) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // A fax run of the program to the customers on `rows` of the chooser,
  // answering every notice, with `coverText` typed when the settings ask for one.
  void faxRun(const std::vector<int>& rows, const std::string& coverText = "") {
    ui.start(FAXPRODUCTS);
    ui.use("Select Recipients");
    for (int row : rows) {
      ui.selectRow("?LIST", row);
      ui.doubleClick("?LIST", row);
    }
    ui.press("?OKBUTTON");
    if (ui.find("Enter Text For Cover Page")) {
      ui.use("Enter Text For Cover Page");
      ui.type("?GLO:TEXTMESSAGE", coverText);
      ui.press("?OKBUTTON");
    }
    ui.use("");
    for (ui.runUntilIdle(); ui.hasDialog(); ui.runUntilIdle()) ui.answer(rt::button::Ok);
    ASSERT_TRUE(ui.ended());
  }

  static std::string outboxFolder(int job) {
    char name[16];
    std::snprintf(name, sizeof name, "job-%04d", job);
    return (fs::path("outbox") / name).string();
  }
};

inline const char* const Page = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
inline const char* const Unreachable = "Can not reach service hylafax at host \"fax.example\".";

// A stand-in sendfax on faxmng's PATH records each call's arguments
// (sendfax-calls/1, 2, ... each argument ended by a NUL byte) and answers as
// sendfax does, or fails as it does.
class FaxmngWithSendfax : public FaxmngTest {
 protected:
  // PATH holds only a folder with the stand-in sendfax. Set before faxmng starts.
  void sendfaxOnPath(bool fails) {
    const fs::path bin = folder_ / "bin";
    std::string script =
        "#!/bin/sh\n"
        "n=1\n"
        "while [ -e sendfax-calls/$n ]; do n=$((n+1)); done\n"
        "/bin/mkdir -p sendfax-calls\n"
        "printf '%s\\0' \"$@\" > sendfax-calls/$n\n"
        "echo \"${FAXSERVER-unset}\" > sendfax-calls/$n.faxserver\n";
    script += fails ? std::string("echo '") + Unreachable + "' >&2\nexit 255\n"
                    : "echo \"request id is $((40+n)) (group id $((40+n))) for host localhost (1 file)\"\n";
    write(bin / "sendfax", script, fs::perms::owner_all);
    ::setenv("PATH", bin.c_str(), 1);
  }
  // PATH holds nothing: no sendfax is installed.
  void noSendfaxOnPath() {
    fs::create_directories(folder_ / "empty");
    ::setenv("PATH", (folder_ / "empty").c_str(), 1);
  }

  // What the stand-in was called with, call by call.
  std::vector<Args> sendfaxCalls() {
    std::vector<Args> calls;
    for (int n = 1; fs::exists(folder_ / "sendfax-calls" / std::to_string(n)); ++n)
      calls.push_back(nulSeparated(read(folder_ / "sendfax-calls" / std::to_string(n))));
    return calls;
  }

  // A send as a client makes it; the report's page is printed during the send.
  // `cancelled`: the client's run was cancelled and it says so before GoActive.
  void send(const std::vector<std::string>& pokes, bool printPage = true, bool cancelled = false) {
    int control = rt::ddeOpen("FAXMNG", "CONTROL");
    ASSERT_GE(control, 1) << rt::lastError().text;
    EXPECT_TRUE(rt::ddeExecute(control, "GoIdle").ok());
    rt::ddeClose(control);
    int transmit = rt::ddeOpen("FAXMNG", "TRANSMIT");
    for (const std::string& p : pokes) EXPECT_TRUE(rt::ddePoke(transmit, "Sendfax", p).ok()) << p;
    rt::ddeClose(transmit);
    if (printPage) write(folder_ / "printed/winFax" / ("job-000" + std::to_string(++pagesPrinted_) + ".pdf"), Page);
    control = rt::ddeOpen("FAXMNG", "CONTROL");
    if (cancelled) {
      EXPECT_TRUE(rt::ddeExecute(control, "CancelSend").ok());
    }
    EXPECT_TRUE(rt::ddeExecute(control, "GoActive").ok());
    rt::ddeClose(control);
  }

  std::string outboxCopy(int job = 1) const {
    return (folder_ / outboxFolder(job) / "report-1.pdf").string();
  }

  int pagesPrinted_ = 0;
};

}  // namespace faxmngtest
