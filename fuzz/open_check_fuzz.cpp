// The open checks over damaged data files: a CUSTOMERS.db made by the driver,
// changed at the places the input names (three bytes a change: where, two
// bytes, and the new byte; a first byte of 255 also cuts the file there).
// Whatever the open answers, with or without the side file an earlier open
// leaves, nothing crashes or hangs; a file answered 2 or 47 is left byte for
// byte with nothing made beside it; an open file reads to its end in every
// order both ways; a file whose keys must be rebuilt is rebuilt, and then
// opens (or is found to hold what it may not).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "data/data.h"
#include "fuzz/fuzz_check.h"
#include "runtime/data_file.h"

namespace {

using Customers = rt::TypedFile<CustomersRecord>;
const char* const Orders[] = {"", CUS_PRI_CUSTOMERID, CUS_BYCOMPANY, CUS_BYCONTACT, CUS_BYSTATE};

std::string readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> folderContents() {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    out[entry.path().filename().string()] = readFile(entry.path().string());
  return out;
}

void clearFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
}

// The data file every input changes: made once, in a folder of its own.
const std::string& pristine() {
  static std::string bytes = [] {
    // In memory where there is room: a rebuild syncs what it writes.
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zentil-fuzz-open-XXXXXX" : "/tmp/zentil-fuzz-open-XXXXXX";
    FUZZ_EXPECT(mkdtemp(folder.data()) != nullptr, "a folder");
    std::filesystem::current_path(folder);
    Customers file(customersFileDesc());
    FUZZ_EXPECT(file.create().ok() && file.open().ok(), "the file is made");
    const char* states[] = {"CA", "NY", "TX", "", "wa"};
    for (Long id = 1; id <= 60; ++id) {
      CustomersRecord& r = file.buffer();
      r = CustomersRecord();
      r.CUSTOMERID = id * 37 % 61;
      r.COMPANY = ("Company " + std::to_string(id % 13)).c_str();
      r.CONTACT = ("Contact " + std::to_string(id * 7 % 17)).c_str();
      r.STATE = states[id % 5];
      r.PHONE = 5550000000 + id;
      file.add();
    }
    file.close();
    std::string made = readFile("CUSTOMERS.db");
    clearFolder();
    return made;
  }();
  return bytes;
}

// Reads the order to its end; false when it does not end.
bool readsToTheEnd(Customers& file, const char* key, bool backward, std::size_t most) {
  file.setOrder(key);
  for (std::size_t reads = 0; reads <= most; ++reads) {
    rt::Status s = backward ? file.previous() : file.next();
    // 47 reports a record that cannot be held and reading goes on past it;
    // anything else but 0 ends the read.
    if (!s.ok() && s.code != rt::err::InvalidFile) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = pristine();
  for (std::size_t i = 0; i + 3 <= size && !bytes.empty(); i += 3) {
    std::size_t at = ((static_cast<std::size_t>(data[i + 1]) << 8) | data[i + 2]) * 7 % bytes.size();
    if (i == 0 && data[0] == 255) bytes.resize(at);
    else bytes[at] = static_cast<char>(data[i]);
  }
  clearFolder();
  std::ofstream("CUSTOMERS.db", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // An input of an odd length finds the side file an earlier open left: the
  // open then checks the file on its own connection, with no look first.
  if (size % 2 == 1) std::ofstream("CUSTOMERS.db.lock");
  std::map<std::string, std::string> before = folderContents();
  Customers file(customersFileDesc());
  rt::Status s = file.open();
  if (s.code == rt::err::InvalidFile || s.code == rt::err::FileMissing) {
    FUZZ_EXPECT(folderContents() == before, "a refused file is left as it was, nothing beside it");
    return 0;
  }
  if (s.code == rt::err::KeysInvalid) {
    if (!file.buildKeys().ok()) return 0;
    s = file.open();
    FUZZ_EXPECT(s.code == rt::err::None || s.code == rt::err::InvalidFile, "a rebuilt file opens");
  }
  if (!s.ok()) return 0;
  // No more records than the file has room for.
  std::size_t most = bytes.size() / 8 + 16;
  for (const char* key : Orders) {
    for (bool backward : {false, true}) {
      std::string order = std::string(*key ? key : "physical order") + (backward ? ", backward" : ", forward");
      FUZZ_EXPECT(readsToTheEnd(file, key, backward, most), order.c_str());
    }
  }
  file.close();
  return 0;
}
