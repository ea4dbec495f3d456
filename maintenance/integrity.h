// The integrity routines: every rewrite of a changed record and every delete
// goes through the routine of its file, which frames it in a transaction,
// reports a failure with a standard message and tells the caller how it
// ended. The files have no relations, so nothing is checked or cascaded.
//
// The caller has made the record current (read under watch for an update)
// and, for an update, put the new values into the thread's record buffer.
// No transaction stays open after a routine returns.
#pragma once
#include "data/data.h"

// 0 written and committed; 1 not written, reported; 2 another station changed
// the record: reported, and its version is now in the record buffer.
Long UpdateControlRecord();
Long UpdateCustomersRecord();
Long UpdateProductsRecord();

// 0 deleted and committed; 1 not deleted, reported.
Long DeleteCustomersRecord();
Long DeleteProductsRecord();
