// What a screen reader is told beyond what Qt tells it by itself: a child
// window of the frame that becomes active is announced as an activated window
// with its title, then the control that has the focus in it; the frame's
// workspace, the inner main window of a child and a sheet's page stack are
// layout a screen reader passes over rather than unnamed panes it speaks.
#pragma once
#include <QWidget>

namespace rt::qt {

// Once per program, after the Qt application exists.
void installAccessibility();

// The child window `active` (null: none) of the frame's workspace is now the
// active one and `previous` (may be null) no longer is. False when nothing
// could be told: no screen reader listens, or the frame is not the active
// window (its activation comes later and is told then).
bool announceChildActivated(QWidget* previous, QWidget* active);

}  // namespace rt::qt
