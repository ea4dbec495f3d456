// The customer list of the recipient chooser: its paging instance.
#include "fax/recipient_list.h"

#include "data/files.h"

const PagingInstance RecipientCustomerList = {
    .table = "CHOOSERCPT",
    .fileRow = &CustomersRow,
    .viewFields = {"COMPANY", "CONTACT", "FAX", "CUSTOMERID"},
    .orders = {{1, "", nullptr}},
};
