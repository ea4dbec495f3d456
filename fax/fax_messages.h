// The notices of a fax run: a box with a single OK button that the user must
// close before the run goes on, with the caption "Notice!" or none.
#pragma once
#include <string>

enum class NoticeCaption { Notice, None };

void ShowNotice(const std::string& text, NoticeCaption caption);
// The text followed by the error code in decimal: "DDE close error = 602".
void ShowErrorNotice(const std::string& text, int code, NoticeCaption caption);
