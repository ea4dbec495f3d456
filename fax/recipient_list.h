// The recipient chooser's customer list on the browse paging engine: every
// customer in the physical order of CUSTOMERS (the order they were stored in),
// with the company, contact, fax number and customer number as its columns.
#pragma once
#include "maintenance/paging.h"

extern const PagingInstance RecipientCustomerList;
