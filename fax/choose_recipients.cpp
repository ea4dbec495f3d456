// CHOOSERCPT: the recipient chooser.
#include "app/data.h"
#include "fax/fax_procedures.h"

void CHOOSERCPT() {
  ProcedureWords words = EnterProcedure();
  LeaveProcedure(words);
}
