// The text-file driver: records of a line each, byte counts adding up to the
// file's size, long lines in pieces, missing and locked files.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "data_folder.h"
#include "other_station.h"
#include "runtime/text_file.h"

namespace {

// Writes small text files, reads them back through rt::TextFile and compares records, byte counts
// and error codes. This helper reads from the current place to the end and sums the bytes of each
// record, line ends included, so that callers can compare the sum with the file's size. It also
// checks that reading stopped at the end of the file and not on another error.
std::vector<std::string> readAll(rt::TextFile& f, std::int64_t& bytes) {
  std::vector<std::string> lines;
  bytes = 0;
  while (f.next().ok()) {
    lines.push_back(f.line());
    bytes += f.bytes();
  }
  EXPECT_EQ(rt::lastError().code, rt::err::NoRecord);
  return lines;
}

TEST(TextFile, ReadsLineByLineWithByteCountsThatAddUpToTheSize) {
  DataFolder folder;
  std::string longLine = std::string(254, 'x') + "\xc3\xa9" + std::string(100, 'y');   // é across byte 255
  // The temporary stream closes at the end of the statement, so the whole text is in the file
  // before it is opened below.
  std::ofstream("zentil.txt") << "Zentil\r\n\nsecond line\n" << longLine << "\nlast without end";
  rt::TextFile f;
  ASSERT_TRUE(f.open("zentil.txt", rt::access::Alone).ok());
  std::int64_t bytes = 0;
  std::vector<std::string> lines = readAll(f, bytes);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Zentil");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "second line");
  EXPECT_EQ(lines[3], std::string(254, 'x'));   // cut before the two-byte character
  EXPECT_EQ(lines[4], "\xc3\xa9" + std::string(100, 'y'));
  EXPECT_EQ(lines[5], "last without end");
  // 8 + 1 + 12 + 254 + 103 + 16 = 394: line ends count, and the long line's two pieces share its
  // bytes without loss.
  EXPECT_EQ(bytes, f.size());
  ASSERT_TRUE(f.rewind().ok());
  ASSERT_TRUE(f.next().ok());
  EXPECT_EQ(f.line(), "Zentil");
  EXPECT_EQ(f.bytes(), 8);
}

// A line ends the same way with CR LF as with LF, whatever its length and
// wherever the line end falls in what the driver reads at a time.
TEST(TextFile, LinesEndTheSameWithCrLfAsWithLf) {
  // With CR LF, 51 more bytes put the CR at offset 65535 and the LF at 65536, on either side of
  // the 64 KiB mark. The case with 640 filler lines gets there with a full record: 65280 + 255 =
  // 65535.
  std::string filler;   // 642 lines of 100 bytes: the next line starts 65484 bytes in with CR LF
  for (int i = 0; i < 642; ++i) filler += std::string(100, 'f') + "@";
  // Each @ stands for a line end. A record holds at most 255 bytes, and a line of exactly 255
  // leaves no empty record behind it. Empty records mean that the loop below works them out.
  struct Case {
    std::string text;
    std::vector<std::string> records;
  } cases[] = {
      {std::string(254, 'a') + "@next", {std::string(254, 'a'), "next"}},
      {std::string(255, 'a') + "@next", {std::string(255, 'a'), "next"}},
      {std::string(256, 'a') + "@next", {std::string(255, 'a'), "a", "next"}},
      {std::string(255, 'a') + "@@", {std::string(255, 'a'), ""}},
      {std::string(510, 'a') + "@", {std::string(255, 'a'), std::string(255, 'a')}},
      {filler + std::string(51, 'b') + "@end", {}},
      {filler.substr(0, 101 * 640) + std::string(255, 'b') + "@end", {}},
      {"cr\rinside@", {"cr\rinside"}},
  };
  for (Case& c : cases) {
    if (c.records.empty()) {
      // Splits at each @. A last line without one ends at the text's size, and a closing @ adds no
      // empty record. This suits only texts whose lines fit in one record.
      for (std::size_t at = 0, next; at < c.text.size(); at = next + 1) {
        next = c.text.find('@', at);
        if (next == std::string::npos) next = c.text.size();
        c.records.push_back(c.text.substr(at, next - at));
      }
    }
    for (const char* end : {"\n", "\r\n"}) {
      DataFolder folder;
      std::string content = c.text;
      // Works on a copy, as c.text is needed again for the other line end.
      for (std::size_t at; (at = content.find('@')) != std::string::npos;) content.replace(at, 1, end);
      std::ofstream("lines.txt", std::ios::binary) << content;
      rt::TextFile f;
      ASSERT_TRUE(f.open("lines.txt", rt::access::Alone).ok());
      std::int64_t bytes = 0;
      std::vector<std::string> lines = readAll(f, bytes);
      EXPECT_EQ(lines, c.records) << (end[0] == '\r' ? "CR LF, " : "LF, ") << c.text.size() << " bytes";
      EXPECT_EQ(bytes, f.size());
    }
  }
}

TEST(TextFile, MissingIs2EmptyHasSize0AndReadsNothing) {
  DataFolder folder;
  rt::TextFile f;
  EXPECT_EQ(f.open("zentil.txt", rt::access::Alone).code, rt::err::FileMissing);
  std::ofstream("zentil.txt");
  ASSERT_TRUE(f.open("zentil.txt", rt::access::Alone).ok());
  EXPECT_EQ(f.size(), 0);
  EXPECT_EQ(f.next().code, rt::err::NoRecord);
}

TEST(TextFile, AFileHeldAloneElsewhereIs32) {
  DataFolder folder;
  std::ofstream("zentil.txt") << "text\n";
  OtherStation other([](OtherStation& self) {
    rt::TextFile mine;
    if (!mine.open("zentil.txt", rt::access::Alone).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  // Waits until the other station holds the file; without this the open below could come first and
  // succeed.
  ASSERT_TRUE(other.awaitReady());
  rt::TextFile f;
  EXPECT_EQ(f.open("zentil.txt", rt::access::Alone).code, rt::err::FileLocked);
  EXPECT_EQ(other.finish(), 0);
  // The same object opens the file after its failed try, once the other station has let go.
  EXPECT_TRUE(f.open("zentil.txt", rt::access::Alone).ok());
}

}  // namespace
