// The fax procedures: the run the frame starts, and the two it calls on the
// run's thread. Each follows the entry and return protocol of data/data.h and
// answers in SharedResponse: 1 when closed by OK, 2 otherwise.
#pragma once

// "Products to Fax": the fax run, started by the frame on a thread of its own.
void FAXPRODUCTS();

// "Select Recipients": double clicks on customers append them to FaxQueue().
void CHOOSERCPT();
// "Enter Text For Cover Page": edits GLO.TEXTMESSAGE.
void ENTERTEXT();
