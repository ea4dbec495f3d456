// The standard answer to rejected input.
#include "common/rejected_input.h"

#include "runtime/dialog.h"

void AnswerRejectedInput(rt::Window& window) {
  rt::beep();
  window.explainRefusedInput(window.field());
  window.select(window.field());
}
