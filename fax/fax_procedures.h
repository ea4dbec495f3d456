// The procedures a fax run calls on its own thread. Each follows the entry and
// return protocol of app/data.h and answers in SharedResponse: 1 when closed
// by OK, 2 otherwise.
#pragma once

// "Select Recipients": double clicks on customers append them to FaxQueue().
void CHOOSERCPT();
// "Enter Text For Cover Page": edits GLO.TEXTMESSAGE.
void ENTERTEXT();
