// The customer list of the recipient chooser: its paging instance and thumb.
#include "fax/recipient_list.h"

#include "app/files.h"

const PagingInstance RecipientCustomerList = {
    .file = &CUSTOMERS,
    .viewFields = {"COMPANY", "CONTACT", "FAX", "CUSTOMERID"},
    .orders = {{1, "", nullptr}},
    .fileText = "Customers",
};

void PlaceRecipientThumb(PagingState& page, int scrollEvent) {
  if (page.PageRows < ListRows(page))
    page.ThumbPos = 0;
  else if (page.RowsWanted == 0)
    page.ThumbPos = 50;   // the last read brought every row it wanted
  else
    page.ThumbPos = scrollEvent == rt::event::ScrollUp || scrollEvent == rt::event::PageUp ? 0 : 100;
}
