// The numbered standard messages (1 to 38) through which every procedure
// reports file and record problems and asks its routine confirmations, and
// the saved error that the next message reports.
#pragma once
#include <string_view>

#include "data/data.h"

// Shows standard message `number` with up to two texts and returns the code of
// the button pressed (OK 1, Yes 2, No 4, Retry 16, Cancel 64). Messages 1, 3,
// 4, 5 and 22, and message 2 answered No, end the program (exit code 0) with
// their halt text. A number outside 1..38 shows nothing and returns 0. Every
// call reports and clears the saved error (or else describes the calling
// thread's current file error).
Long StandardMessage(Long number, std::string_view first = {}, std::string_view second = {});

// Keeps the current file error (code, text, driver code and text) in GLO for
// the next StandardMessage; called right after a failed file operation.
void SaveErrorState();
