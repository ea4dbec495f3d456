// What every control view shares (geometry, enabled, hidden, tip, accessible
// name) and the choice of view by the control's kind.
#include "runtime/qt/control_views.h"

#include "runtime/qt/control_kinds.h"
#include "runtime/qt/dialog_units.h"
#include "runtime/qt/list_control.h"
#include "runtime/qt/window_view.h"

namespace rt::qt {
namespace {

// A control inside a hidden group is hidden with it.
bool hiddenWithParents(Window& window, const Control& c) {
  if (c.hidden) return true;
  // Walks up the chain of parent numbers until one is not positive or names no control. The guard
  // ends the walk after 64 steps, so parents that form a ring, such as 5 in 7 and 7 in 5, cannot
  // hang the program.
  for (int p = c.parent, guard = 0; p > 0 && guard < 64; ++guard) {
    const Control* parent = window.control(p);
    if (!parent) break;
    // Only a group passes its hidden state on. A hidden parent of another kind does not count, but
    // the walk goes on through it to the groups further out.
    if (parent->def->kind == Kind::Group && parent->hidden) return true;
    p = parent->parent;
  }
  return false;
}

// The same walk for the enabled state: with control 12 in group 10 and group 10 in a disabled
// group 3, the second step returns false although 12 and 10 are enabled themselves.
bool enabledWithParents(Window& window, const Control& c) {
  if (!c.enabled) return false;
  for (int p = c.parent, guard = 0; p > 0 && guard < 64; ++guard) {
    const Control* parent = window.control(p);
    if (!parent) break;
    if (parent->def->kind == Kind::Group && !parent->enabled) return false;
    p = parent->parent;
  }
  return true;
}

}  // namespace

ControlView::ControlView(WindowView& owner, const Control& control)
    : owner_(owner), number_(control.number), kind_(control.def->kind) {}

ControlView::~ControlView() = default;

// The order matters: show() comes first so that a size taken from defaultSize() counts the new
// caption, and visibility comes last so that the widget does not appear before it has its place.
void ControlView::refresh(const Control& control) {
  QWidget* w = widget();
  show(control);
  Window& window = owner_.window();
  w->setEnabled(enabledWithParents(window, control));

  const QString tip = QString::fromStdString(control.def->tip);
  QString name = QString::fromStdString(accessibleName(window, control));
  // A control without a name of its own, such as a button with only an icon, is announced by its
  // tip.
  if (name.isEmpty()) name = tip;
  w->setToolTip(tip);
  w->setAccessibleDescription(tip);
  w->setAccessibleName(name);
  // The focus may go to a widget inside the view's own one, and a screen reader reads the widget
  // that has the focus, so that one needs the same texts.
  if (QWidget* f = focusTarget(); f && f != w) {
    f->setToolTip(tip);
    f->setAccessibleDescription(tip);
    f->setAccessibleName(name);
  }
  if (!control.def->message.empty()) w->setStatusTip(QString::fromStdString(control.def->message));

  owner_.place(*this, control);
  w->setVisible(!hiddenWithParents(window, control));
}

QSize ControlView::defaultSize(const Control&) const { return widget()->sizeHint(); }

namespace {

// Gives null for kinds that have no view, so callers must test the result.
std::unique_ptr<ControlView> makeViewOfKind(WindowView& owner, const Control& control, QWidget* container) {
  switch (control.def->kind) {
    case Kind::Button: return makeButtonView(owner, control, container);
    case Kind::Check: case Kind::Radio: return makeCheckView(owner, control, container);
    case Kind::Prompt: return makePromptView(owner, control, container);
    case Kind::String: return makeStringView(owner, control, container);
    case Kind::Entry: return makeEntryView(owner, control, container);
    case Kind::Text: return makeTextView(owner, control, container);
    case Kind::Spin: return makeSpinView(owner, control, container);
    case Kind::Combo: return makeComboView(owner, control, container);
    case Kind::Progress: return makeProgressView(owner, control, container);
    case Kind::Sheet: return std::make_unique<SheetView>(owner, control, container);
    case Kind::Tab: return makeTabView(owner, control);
    case Kind::List: return makeListView(owner, control, container);
    case Kind::Image: return makeImageView(owner, control, container);
    case Kind::Panel: case Kind::Group: case Kind::Box: case Kind::Line: case Kind::Region:
      return makeFrameView(owner, control, container);
    default: return nullptr;   // menus are the menu bar's; nothing else draws
  }
}

}  // namespace

// A control that names a font of its own shows in it (a heading, a list in a
// fixed-pitch font); the others take the window's.
std::unique_ptr<ControlView> makeControlView(WindowView& owner, const Control& control,
                                             QWidget* container) {
  std::unique_ptr<ControlView> view = makeViewOfKind(owner, control, container);
  const Font& own = control.def->font;
  // The font is set here once, and refresh() does not touch it. Naming a typeface, a size or bold
  // is enough to count as a font of its own.
  if (view && (!own.name.empty() || own.points > 0 || own.bold))
    view->widget()->setFont(controlFont(own, owner.font()));
  return view;
}

}  // namespace rt::qt
