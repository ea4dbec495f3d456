// The program's three data files, each with a record buffer per runtime thread
// (CUSTOMERS.buffer() is the calling thread's CUS record), the one row of facts
// per file that the forms, the integrity routines, the paging instances and
// the chooser read, and the direct look at the settings record. The
// use-counter protocol itself is common/file_use.h.
#pragma once
#include "data/data.h"
#include "runtime/data_file.h"

extern rt::TypedFile<ControlRecord> CONTROL;
extern rt::TypedFile<CustomersRecord> CUSTOMERS;
extern rt::TypedFile<ProductsRecord> PRODUCTS;

// A file's ditto copy as its row holds it: made only from the file and a
// Ditto of that file's own record type, so a row cannot pair a file with
// another file's copy.
class DittoCopy {
 public:
  template <class Rec>
  constexpr DittoCopy(rt::TypedFile<Rec>&, Ditto<Rec>& ditto)
      : record_(&ditto.record), cleared_(&ditto.cleared), clear_([](void* r) { *static_cast<Rec*>(r) = Rec{}; }) {}

  // The copy's image, laid out as the file's record buffer.
  void* record() const { return record_; }
  // Blanks the copy the first time its form runs.
  void clearOnce() const {
    if (*cleared_) return;
    clear_(record_);
    *cleared_ = true;
  }

 private:
  void* record_;
  bool* cleared_;
  void (*clear_)(void*);
};

// One data file's facts.
struct FileRow {
  rt::DataFile& file;
  Long& users;                   // the program-wide use counter
  const char* primaryKey;        // the key a record is found again by; "": its place in the file
  const char* primaryKeyText;    // the primary key as the duplicate-key message names it
  const char* name;              // the file as messages name it: "Customers"
  DittoCopy ditto;
};

extern const FileRow ControlRow;
extern const FileRow CustomersRow;
extern const FileRow ProductsRow;

// The row of one of the three files (the program has no other).
const FileRow& RowOf(const rt::DataFile& file);

// The program-wide use counter of a data file.
inline Long& UseCount(const rt::DataFile& file) { return RowOf(file).users; }

// The direct look at the settings record (MAIN at start-up, FAXPRODUCTS):
// opens CONTROL for reading and writing with others denied writing (0x22),
// or, while another station holds it to write, shared (0x42), outside its
// use counter, reads its first record in the physical order into
// the thread's buffer and closes it again. The status of the open or the read
// is returned and left as the thread's current error.
rt::Status ReadControlDirectly();
