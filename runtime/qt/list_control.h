// The list control: the rows of its source in columns laid out by its format
// string, each row exactly as high as the model counts it, so the list shows
// the number of rows the model says it can.
//
// A list whose rows all fit is paged by the program: its scroll bar (thumb
// 0..100, set by the program), the arrow and page keys, Home and End become
// scroll events, a drag of the thumb the thumb-dragged event. A list holding
// more rows than fit (a text shown whole) scrolls through them itself.
//
// Columns wider than the list scroll sideways under a bar of their own, by the
// Left and Right keys too; that is only how the list is shown: no events.
#pragma once
#include <memory>

#include "runtime/qt/control_views.h"

namespace rt::qt {

std::unique_ptr<ControlView> makeListView(WindowView& owner, const Control& control, QWidget* container);

}  // namespace rt::qt
