// The application frame "MAIN$APPFRAME" and the menu items that start procedures.
#pragma once
#include "runtime/threads.h"
#include "runtime/window.h"

rt::WindowDef MainFrameDefinition();

// The procedure a menu item's control number starts, or nullptr.
rt::Procedure ProcedureForMenuItem(int controlNumber);

// The open frame's event loop until it closes: each menu item chosen starts
// its procedure on a thread of its own, and a close goes through every other
// window's closing first (MAIN runs it after its start-up work).
void RunFrame(rt::Window& frame);

// The stack every started procedure asks for.
inline constexpr int ProcedureStackBytes = 25000;
