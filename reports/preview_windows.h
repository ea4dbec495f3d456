// The windows of the report preview and its two dialogs, as data.
#pragma once
#include "data/data.h"
#include "reports/preview_state.h"
#include "runtime/window.h"

// "Report Preview" (PREVIEW:WINDOW): menus, toolbar and status bar; the spin
// boxes and zoom items show `state`.
rt::WindowDef PreviewWindowDefinition(PreviewState& state);

// "Jump to a Report Page" (JUMPWINDOW): the spin box shows `page`.
rt::WindowDef JumpWindowDefinition(Long& page);

// "Change the Report Display" (SELECTWINDOW): the spin boxes edit the grid.
rt::WindowDef SelectWindowDefinition(Long& pagesAcross, Long& pagesDown);

// The preview window's minimum width in dialog units.
inline constexpr int PreviewMinimumWidth = 315;
