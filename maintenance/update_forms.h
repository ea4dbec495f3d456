// The update forms of the data files: each inserts, changes or deletes one
// record at a browse's request (SharedRequest 1, 2 or 3, the record in the
// file's record buffer) and answers through SharedResponse.
#pragma once

void UPDATECUSTOMERS();
void UPDATEPRODUCTS();
