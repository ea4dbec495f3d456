// The about window's procedure, started by MAIN and from Help → About.
#pragma once

void ABOUT();
