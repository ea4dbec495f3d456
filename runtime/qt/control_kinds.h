// The views of the simple control kinds, one factory each.
#pragma once
#include <memory>

#include "runtime/qt/control_views.h"

namespace rt::qt {

// makeViewOfKind in control_views.cpp picks among these factories by the kind in the control's
// definition. Some serve several kinds: makeCheckView makes check boxes and radio buttons,
// makeFrameView panels, groups, boxes, lines and regions.
std::unique_ptr<ControlView> makeButtonView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeCheckView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makePromptView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeStringView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeEntryView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeTextView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeSpinView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeComboView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeProgressView(WindowView& owner, const Control& c, QWidget* container);
// Takes no container, unlike the others: the page for a tab comes from SheetView::addPage.
std::unique_ptr<ControlView> makeTabView(WindowView& owner, const Control& c);
std::unique_ptr<ControlView> makeImageView(WindowView& owner, const Control& c, QWidget* container);
std::unique_ptr<ControlView> makeFrameView(WindowView& owner, const Control& c, QWidget* container);

// A control that keeps typed text until it is accepted hands it to the model.
class Committing {
 public:
  // ControlView does not derive from this class, so code that holds a ControlView needs a
  // dynamic_cast to reach commit().
  virtual ~Committing() = default;
  virtual void commit() = 0;
};

}  // namespace rt::qt
