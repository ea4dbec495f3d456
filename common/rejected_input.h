// The standard answer to input a control rejected: the warning beep, the
// control redisplayed from its variable, and the focus back on it.
#pragma once
#include "runtime/window.h"

void AnswerRejectedInput(rt::Window& window);
