// The application frame "MAIN$APPFRAME" and the menu items that start procedures.
#pragma once
#include "runtime/threads.h"
#include "runtime/window.h"

rt::WindowDef MainFrameDefinition();

// The procedure a menu item's control number starts, or nullptr.
rt::Procedure ProcedureForMenuItem(int controlNumber);

// The stack every started procedure asks for.
inline constexpr int ProcedureStackBytes = 25000;
