// The standard answer to input a control rejected: the warning beep, the
// user told what the control takes, and the focus back on it. The refused
// text stays in the control for correcting; its variable keeps its value, so
// nothing saves until the text is put right.
#pragma once
#include "runtime/window.h"

void AnswerRejectedInput(rt::Window& window);
