// The customer list of the recipient chooser: its paging instance and thumb.
#include "fax/recipient_list.h"

#include "data/files.h"

const PagingInstance RecipientCustomerList = {
    .table = "CHOOSERCPT",
    .fileRow = &CustomersRow,
    .viewFields = {"COMPANY", "CONTACT", "FAX", "CUSTOMERID"},
    .orders = {{1, "", nullptr}},
};

// A step to either end puts the list there. Otherwise a read that brought
// every row it wanted leaves the list between the ends, and one that ran out
// of records stopped at the end it read towards: a step inside the page reads
// nothing, so the last read, not the step, tells which end.
void PlaceRecipientThumb(PagingState& page, int scrollEvent) {
  if (page.PageRows < ListRows(page) || scrollEvent == rt::event::ScrollTop)
    page.ThumbPos = 0;
  else if (scrollEvent == rt::event::ScrollBottom)
    page.ThumbPos = 100;
  else if (page.RowsWanted == 0)
    page.ThumbPos = 50;
  else
    page.ThumbPos = page.ReadDirection == direction::Backward ? 0 : 100;
}
