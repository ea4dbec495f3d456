// The report procedures the frame starts. Each takes no arguments and talks
// to its caller through the shared words (data/data.h).
#pragma once

void PRINTPRODUCTS();
