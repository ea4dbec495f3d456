// Every procedure of the program, by its own name. Each takes no arguments and
// talks to its caller through the shared words (app/data.h).
#pragma once

void MAIN();
void VIEWUSERINFO();
void VIEWCUSTOMERS();
void VIEWPRODUCTS();
void PRINTPRODUCTS();
void FAXPRODUCTS();
void ABOUT();
