// CaptureLayout, ApplyResize and ReleaseLayout.
#include "common/resize.h"

namespace {

// Ratios are held with four decimal places, as ten-thousandths; the fifth
// decimal is dropped.
constexpr int One = 10000;

int ratio(int now, int recorded) { return recorded == 0 ? One : now * One / recorded; }
// Every scaled value is made whole by dropping its fraction.
int scaled(int value, int ratio) { return static_cast<int>(static_cast<long long>(value) * ratio / One); }

void rulesFor(rt::Kind kind, ResizeControlEntry& entry) {
  switch (kind) {
    case rt::Kind::Button:
      entry.Placement = placement::NearerEdgeBoth;
      entry.KeepSize = keepsize::Both;
      break;
    case rt::Kind::Check: case rt::Kind::Radio:
      entry.KeepSize = keepsize::Both;
      break;
    case rt::Kind::Entry: case rt::Kind::Combo: case rt::Kind::Spin:
      entry.KeepSize = keepsize::Height;
      break;
    default:
      break;
  }
}

bool recorded(rt::Kind kind) {
  return kind != rt::Kind::None && kind != rt::Kind::Menubar && kind != rt::Kind::Menu &&
         kind != rt::Kind::MenuItem && kind != rt::Kind::Separator;
}

// One axis of one control: its new place and length.
struct Axis {
  int place, length;
};

Axis resolve(int place, int length, int windowNow, int windowRecorded, int r, bool nearerEdge, bool keepLength) {
  Axis out{scaled(place, r), keepLength ? length : scaled(length, r)};
  if (r == One || !nearerEdge) return out;
  // The nearer edge is judged on the recorded geometry; a tie goes to the left or top.
  bool farEdge = windowRecorded - place - length < place;
  if (farEdge)
    out.place = keepLength ? windowNow - (windowRecorded - place) : windowNow - scaled(windowRecorded - place, r);
  else
    out.place = keepLength ? place : scaled(place, r);
  return out;
}

}  // namespace

void CaptureLayout(ResizeRecord& record, rt::Window& window, int /*ruleSet: only the rules by kind exist*/) {
  record.Captured = true;
  record.Controls.reset();
  rt::Rect at = window.geometry();
  record.RecordedX = record.LastX = static_cast<std::int16_t>(at.x);
  record.RecordedY = record.LastY = static_cast<std::int16_t>(at.y);
  record.RecordedWidth = record.LastWidth = static_cast<std::uint16_t>(at.w);
  record.RecordedHeight = record.LastHeight = static_cast<std::uint16_t>(at.h);
}

namespace {

// Every control's geometry as the window opened with it, at its first resize.
[[gnu::cold, gnu::noinline]] void recordControls(ResizeRecord& record, const rt::Window& window) {
  record.Controls = std::make_unique<std::vector<ResizeControlEntry>>();
  if (window.lastControl() >= window.firstControl())
    record.Controls->reserve(static_cast<std::size_t>(window.lastControl() - window.firstControl() + 1));
  for (int n = window.firstControl(); n >= 1 && n <= window.lastControl(); ++n) {
    const rt::Control* c = window.control(n);
    if (!c || !recorded(c->kind)) continue;
    ResizeControlEntry entry;
    entry.ControlNumber = static_cast<std::int16_t>(n);
    entry.ControlKind = static_cast<std::uint16_t>(c->kind);
    entry.X = static_cast<std::int16_t>(c->at.x);
    entry.Y = static_cast<std::int16_t>(c->at.y);
    entry.Width = static_cast<std::uint16_t>(c->at.w);
    entry.Height = static_cast<std::uint16_t>(c->at.h);
    rulesFor(c->kind, entry);
    record.Controls->push_back(entry);
  }
}

}  // namespace

// The runtime repaints the moves of one pass together, so each control is
// simply moved in turn.
void ApplyResize(ResizeRecord& record, rt::Window& window) {
  if (!record.Captured) return;
  rt::Rect at = window.geometry();
  if (at.w == record.LastWidth && at.h == record.LastHeight) return;
  if (!record.Controls) recordControls(record, window);
  record.LastX = static_cast<std::int16_t>(at.x);
  record.LastY = static_cast<std::int16_t>(at.y);
  record.LastWidth = static_cast<std::uint16_t>(at.w);
  record.LastHeight = static_cast<std::uint16_t>(at.h);
  int xr = ratio(at.w, record.RecordedWidth);
  int yr = ratio(at.h, record.RecordedHeight);
  for (const ResizeControlEntry& e : *record.Controls) {
    bool keepW = (e.KeepSize & keepsize::Width) != 0;
    bool keepH = (e.KeepSize & keepsize::Height) != 0;
    bool edgeX = (e.Placement & 0x00FF) == placement::NearerEdge;
    bool edgeY = (e.Placement >> 8) == placement::NearerEdge;
    Axis x = resolve(e.X, e.Width, at.w, record.RecordedWidth, xr, edgeX, keepW);
    Axis y = resolve(e.Y, e.Height, at.h, record.RecordedHeight, yr, edgeY, keepH);
    rt::Control* c = window.control(e.ControlNumber);
    if (!c) continue;
    // A string showing a variable with a recorded width of 1 sizes itself.
    if (c->kind == rt::Kind::String && c->use.bound() && e.Width == 1) x.length = c->at.w;
    window.setGeometry(e.ControlNumber, rt::Rect{x.place, y.place, x.length, y.length});
  }
}

void ReleaseLayout(ResizeRecord& record) {
  record.Captured = false;
  record.Controls.reset();
}
