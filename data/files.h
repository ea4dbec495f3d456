// The program's three data files, each with a record buffer per runtime thread
// (CUSTOMERS.buffer() is the calling thread's CUS record), their use counters
// and the direct look at the settings record. The use-counter protocol itself
// is common/file_use.h.
#pragma once
#include "data/data.h"
#include "runtime/data_file.h"

extern rt::TypedFile<ControlRecord> CONTROL;
extern rt::TypedFile<CustomersRecord> CUSTOMERS;
extern rt::TypedFile<ProductsRecord> PRODUCTS;

// The program-wide use counter of a data file.
Long& UseCount(rt::DataFile& file);

// The direct look at the settings record (MAIN at start-up, FAXPRODUCTS):
// opens CONTROL for reading and writing with others denied writing (0x22),
// outside its use counter, reads its first record in the physical order into
// the thread's buffer and closes it again. The status of the open or the read
// is returned and left as the thread's current error.
rt::Status ReadControlDirectly();
