// The text-file driver: records of a line each, byte counts adding up to the
// file's size, long lines in pieces, missing and locked files.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "data_folder.h"
#include "other_station.h"
#include "runtime/text_file.h"

namespace {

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
  EXPECT_EQ(bytes, f.size());
  ASSERT_TRUE(f.rewind().ok());
  ASSERT_TRUE(f.next().ok());
  EXPECT_EQ(f.line(), "Zentil");
  EXPECT_EQ(f.bytes(), 8);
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
  ASSERT_TRUE(other.awaitReady());
  rt::TextFile f;
  EXPECT_EQ(f.open("zentil.txt", rt::access::Alone).code, rt::err::FileLocked);
  EXPECT_EQ(other.finish(), 0);
  EXPECT_TRUE(f.open("zentil.txt", rt::access::Alone).ok());
}

}  // namespace
