// The frame on the screen over time: it opens where the user left it (size,
// place and maximised state, kept per user in Qt's settings,
// ~/.config/zentil/zentil.conf), and it grows to hold a child window that
// does not fit its workspace, as far as the screen's available area allows.
#pragma once
#include <QSize>

class QMainWindow;
class QMdiArea;

namespace rt::qt {

// Whether frames are remembered: the program does (runApplication turns it
// on); tests that bring their own presenter do not, unless they ask.
void setFrameMemory(bool on);
bool frameMemory();

// Gives the frame the size, place and state kept last; false when none is kept.
bool restoreFrame(QMainWindow& frame);
// Keeps the frame's size, place and state for the next start.
void rememberFrame(const QMainWindow& frame);

// Grows the frame of `area` so a child window of `child` pixels fits its
// workspace; a maximised or full-screen frame stays as it is.
void growFrameToFit(QMdiArea& area, QSize child);

}  // namespace rt::qt
