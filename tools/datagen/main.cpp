// zentil-datagen FOLDER --customers N --products M [--seed S]
// Adds N made-up customers and M made-up products to CUSTOMERS and PRODUCTS in
// FOLDER (creating the folder and the files when missing), numbered after the
// highest number already there, each file in one transaction.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/files.h"
#include "made_up.h"

namespace {

// The result is the exit status for a wrong command line; main() returns 1 when the work itself
// fails.
int usage() {
  std::fprintf(stderr, "usage: zentil-datagen FOLDER --customers N --products M [--seed S]\n");
  return 2;
}

// The result is always true, so a caller can report and return false in one expression, `return
// !failed(...)`. The text comes from rt::lastError(), so this has to run before another file
// operation can replace that error.
bool failed(const char* what, const rt::DataFile& file) {
  const rt::Status& s = rt::lastError();
  std::fprintf(stderr, "zentil-datagen: %s %s: %s (%d)%s%s\n", what, file.label().c_str(), s.text.c_str(), s.code,
               s.driverText.empty() ? "" : ": ", s.driverText.c_str());
  return true;
}

// Only a missing file is created, and it is then opened in a second step. Any other failure to
// open is reported and leaves the file as it is.
bool openOrCreate(rt::DataFile& file) {
  rt::Status s = file.open();
  if (s.code == rt::err::FileMissing) {
    if (!file.create().ok()) return !failed("creating", file);
    s = file.open();
  }
  return s.ok() || !failed("opening", file);
}

// The number after the highest one under `key`.
Long nextNumber(rt::DataFile& file, const char* key, const Long& number) {
  // `number` refers to the field in the file's own buffer, so after previous() it holds the value
  // of the record just read; a copy would still hold the old one. A highest number of 57 gives 58,
  // and an empty file starts at 1.
  file.setOrder(key);
  return file.previous().ok() ? number + 1 : 1;
}

template <class Rec, class Make>
bool fill(rt::TypedFile<Rec>& file, const char* key, Long Rec::*number, long records, Make make) {
  // A count of zero counts as success and leaves the file alone, not even creating it.
  if (records <= 0) return true;
  if (!openOrCreate(file)) return false;
  Long first = nextNumber(file, key, file.buffer().*number);
  if (!file.begin(30).ok()) return !failed("locking", file);
  for (long i = 0; i < records; ++i) {
    file.buffer() = make(static_cast<Long>(first + i));
    if (!file.add().ok()) {
      // Reported before the rollback, so that the message shows the error from add(). The rollback
      // then drops the records already added in this run.
      failed("adding to", file);
      file.rollback();
      return false;
    }
  }
  if (!file.commit().ok()) return !failed("committing", file);
  file.close();
  // Starting at 58, five records end at 58 + 5 - 1 = 62.
  std::printf("%s: %ld records added, numbers %d to %ld\n", file.label().c_str(), records, first, first + records - 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string folder = argv[1];
  long customers = 0, products = 0;
  unsigned seed = 1;
  // Options come in pairs, so the loop looks one argument ahead and skips the value at its end. A
  // last option without a value gives the usage text.
  for (int i = 2; i < argc; ++i) {
    if (i + 1 >= argc) return usage();
    long value = std::strtol(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--customers") == 0) customers = value;
    else if (std::strcmp(argv[i], "--products") == 0) products = value;
    else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(value);
    else return usage();
    ++i;
  }
  // An error here is not reported on its own, because chdir() fails next if the folder cannot be
  // used.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  if (::chdir(folder.c_str()) != 0) {
    std::perror(folder.c_str());
    return 1;
  }
  // Both files draw from this one generator, customers first, so with the same seed the products
  // also depend on how many customers were asked for.
  MadeUp madeUp(seed);
  // If the customers fail, the products are not tried. If only the products fail, the customers
  // stay, as their transaction is already committed.
  bool ok = fill(CUSTOMERS, CUS_PRI_CUSTOMERID, &CustomersRecord::CUSTOMERID, customers,
                 [&](Long id) { return madeUp.customer(id); }) &&
            fill(PRODUCTS, PRO_PRI_PRODUCTSID, &ProductsRecord::PRODUCTSID, products,
                 [&](Long id) { return madeUp.product(id); });
  return ok ? 0 : 1;
}
