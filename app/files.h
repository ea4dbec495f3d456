// The program's three data files, each with a record buffer per runtime thread
// (CUSTOMERS.buffer() is the calling thread's CUS record), and the protocols
// every procedure follows to open and close them.
#pragma once
#include "app/data.h"
#include "runtime/data_file.h"

extern rt::TypedFile<ControlRecord> CONTROL;
extern rt::TypedFile<CustomersRecord> CUSTOMERS;
extern rt::TypedFile<ProductsRecord> PRODUCTS;

// The program-wide use counter of a data file.
Long& UseCount(rt::DataFile& file);

// Use-counter protocol. UseFile: when nobody uses the file, opens it with
// CheckOpenFile (which ends the program when it cannot); then counts one more
// user. Returns true: the caller holds the file. ReleaseFile: if `held`, one
// user fewer, closing the file when none is left; clears `held`.
bool UseFile(rt::DataFile& file);
void ReleaseFile(rt::DataFile& file, bool& held);

// The direct look at the settings record (MAIN at start-up, FAXPRODUCTS):
// opens CONTROL for reading and writing with others denied writing (0x22),
// outside its use counter, reads its first record in the physical order into
// the thread's buffer and closes it again. The status of the open or the read
// is returned and left as the thread's current error.
rt::Status ReadControlDirectly();
