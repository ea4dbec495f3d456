// The command line: each way it is read, the per-user folder from the
// environment, the one-line refusals, and entering a data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Runs ParseCommandLine against a map in place of the real environment, so the HOME or
// XDG_DATA_HOME of whoever runs the tests cannot change a result. A name absent from the map reads
// as an empty string.
CommandLine parse(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
  return ParseCommandLine(args, [env](const char* name) {
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  });
}

TEST(CommandLineTest, ReadsEachOption) {
  struct Case { std::vector<std::string> args; CommandAction action; std::string folder; };
  const std::map<std::string, std::string> env{{"HOME", "/home/ann"}};
  const Case cases[] = {
      {{}, CommandAction::Run, ""},
      {{"--data", "office"}, CommandAction::Run, "office"},
      {{"--data=/srv/office data"}, CommandAction::Run, "/srv/office data"},
      {{"--user-data"}, CommandAction::Run, "/home/ann/.local/share/zentil"},
      {{"--help"}, CommandAction::Help, ""},
      {{"-h", "--version"}, CommandAction::Help, ""},
      {{"--version"}, CommandAction::Version, ""},
      {{"--data", "--help"}, CommandAction::Run, "--help"},   // a folder may be named anything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine line = parse(c.args, env);
    // The error text is printed on a mismatch, so an unexpected refusal shows its reason.
    EXPECT_EQ(line.action, c.action) << line.error;
    EXPECT_EQ(line.dataFolder, c.folder);
  }
}

// An absolute XDG_DATA_HOME wins over HOME and gets only /zentil appended, while HOME gets
// /.local/share/zentil.
TEST(CommandLineTest, ThePerUserFolderFollowsXdgDataHome) {
  EXPECT_EQ(parse({"--user-data"}, {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}}).dataFolder,
            "/data/ann/zentil");
  // A relative XDG_DATA_HOME does not count.
  EXPECT_EQ(parse({"--user-data"}, {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "rel"}}).dataFolder,
            "/home/ann/.local/share/zentil");
}

TEST(CommandLineTest, BadArgumentsAreRefusedInOneLine) {
  struct Case { std::vector<std::string> args; std::string says; };
  // These run with an empty environment, which is what makes --user-data alone fail. The newline
  // in the third case is dropped from the quoted argument, keeping the message on one line, and
  // the last case shows that --help does not excuse a bad argument after it.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"office"}, "unknown argument 'office'"},
      {{"--dat\nbad"}, "unknown argument '--datbad'"},
      {{"--data"}, "--data needs a folder"},
      {{"--data="}, "--data needs a folder"},
      {{"--data", "a", "--data", "b"}, "the data folder is given twice"},
      {{"--data", "a", "--user-data"}, "the data folder is given twice"},
      {{"--user-data"}, "--user-data needs HOME or XDG_DATA_HOME"},
      {{"--help", "--bad"}, "unknown argument '--bad'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.action, CommandAction::Refuse);
    // rfind from position 0 can match only at the start, so this is a prefix test: the message may
    // go on after the expected text.
    EXPECT_EQ(line.error.rfind(c.says, 0), 0u) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLineTest, EnteringADataFolderMakesItWhenMissing) {
  // The current folder belongs to the whole process, so it is kept here to compare with and to
  // return to.
  const auto start = std::filesystem::current_path();
  EXPECT_EQ(EnterDataFolder("made/for/data"), "");
  EXPECT_EQ(std::filesystem::current_path(), start / "made/for/data");
  // Must come before the relative paths below, which would otherwise resolve inside made/for/data.
  std::filesystem::current_path(start);
  std::ofstream("a-file") << "x";
  const std::string error = EnterDataFolder("a-file");
  EXPECT_EQ(error.rfind("cannot use the data folder 'a-file': ", 0), 0u) << error;
  // A failed entry leaves the current folder unchanged; the clean-up relies on that too.
  EXPECT_EQ(std::filesystem::current_path(), start);
  std::filesystem::remove_all("made");
  std::filesystem::remove("a-file");
}

}  // namespace
