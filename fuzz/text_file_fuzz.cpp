// The text-file reader over any file: every record is at most 255 bytes and is
// what the file holds at that place, without the line end; the byte counts
// add up to the file's size, so reading ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runtime/data_file.h"
#include "runtime/text_file.h"

namespace {

std::string fileName() {
  static std::string name = [] {
    // In memory where there is room: every input is written as the file.
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zentil-fuzz-text-XXXXXX" : "/tmp/zentil-fuzz-text-XXXXXX";
    FUZZ_EXPECT(mkdtemp(folder.data()) != nullptr, "a folder");
    return folder + "/zentil.txt";
  }();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  const std::string& name = fileName();
  std::ofstream(name, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(size));
  rt::TextFile file;
  FUZZ_EXPECT(file.open(name, rt::access::Alone).ok(), "the file opens");
  FUZZ_EXPECT(file.size() == static_cast<std::int64_t>(size), "its size");
  std::size_t at = 0;
  for (std::size_t reads = 0; file.next().ok(); ++reads) {
    FUZZ_EXPECT(reads <= size, "reading ends");
    std::string_view consumed = content.substr(at, static_cast<std::size_t>(file.bytes()));
    FUZZ_EXPECT(file.bytes() > 0 && consumed.size() == static_cast<std::size_t>(file.bytes()), "bytes within the file");
    FUZZ_EXPECT(file.line().size() <= rt::TextFile::RecordBytes, "a record of at most 255 bytes");
    FUZZ_EXPECT(consumed.substr(0, file.line().size()) == file.line(), "the record is what the file holds");
    std::string_view end = consumed.substr(file.line().size());
    FUZZ_EXPECT(end.empty() || end == "\n" || end == "\r\n", "only the line end is left out");
    at += consumed.size();
  }
  FUZZ_EXPECT(rt::lastError().code == rt::err::NoRecord, "the end of the file is 33");
  FUZZ_EXPECT(at == size, "the byte counts add up to the size");
  return 0;
}
