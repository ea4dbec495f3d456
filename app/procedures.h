// Every procedure of the program, by its own name: MAIN here, the others from
// their own layers. Each takes no arguments and talks to its caller through
// the shared words (data/data.h).
#pragma once
#include "about/procedures.h"
#include "fax/fax_procedures.h"
#include "maintenance/procedures.h"
#include "reports/procedures.h"

void MAIN();
