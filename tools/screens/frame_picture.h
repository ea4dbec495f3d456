// The picture of the program as the user sees it: the frame with its child
// windows, and the windows of their own over it (progress windows, message
// boxes, pop-up menus) drawn in at their places with a caption bar, since no
// window manager draws one under Xvfb.
#pragma once
#include <string>

class QWidget;

// The frame's main window on the screen; null until the frame is shown.
QWidget* FrameWidget();
// Gives the frame a size in pixels at the top left of the screen.
void SizeFrame(int width, int height);
// Saves the picture as a PNG file; false when there is no frame or no file.
bool SaveFramePicture(const std::string& path);
