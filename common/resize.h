// Proportional resizing of a window's controls. When the window has opened,
// CaptureLayout records the window's geometry, and the first resize every
// control's, as it opened (nothing but ApplyResize moves them), so a window
// never resized records none; on each resize ApplyResize moves and sizes
// every recorded control from that recorded geometry by the ratio of the
// window's new to its recorded size, so rounding never accumulates. Buttons
// keep their size and their distance to the nearer window edges.
// ReleaseLayout drops the record when the window closes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/window.h"

namespace placement {
constexpr std::uint16_t Proportional = 0;
constexpr std::uint16_t NearerEdge = 0x10;             // one direction
constexpr std::uint16_t NearerEdgeBoth = 0x1010;       // low byte horizontal, high byte vertical
}  // namespace placement

namespace keepsize {
constexpr std::uint16_t None = 0;
constexpr std::uint16_t Width = 1;
constexpr std::uint16_t Height = 2;
constexpr std::uint16_t Both = 3;
}  // namespace keepsize

// The only rule set: placement and kept size by control kind.
constexpr int RulesByKind = 2;

struct ResizeControlEntry {
  std::int16_t ControlNumber = 0;
  std::uint16_t ControlKind = 0;      // rt::Kind as a number
  std::uint16_t Placement = placement::Proportional;
  std::uint16_t KeepSize = keepsize::None;
  std::int16_t X = 0, Y = 0;
  std::uint16_t Width = 0, Height = 0;
};

struct ResizeRecord {
  std::int16_t RecordedX = 0, RecordedY = 0;
  std::uint16_t RecordedWidth = 0, RecordedHeight = 0;
  std::int16_t LastX = 0, LastY = 0;
  std::uint16_t LastWidth = 0, LastHeight = 0;
  bool Captured = false;   // from CaptureLayout to ReleaseLayout
  std::unique_ptr<std::vector<ResizeControlEntry>> Controls;   // null until the first resize
};

void CaptureLayout(ResizeRecord& record, rt::Window& window, int ruleSet = RulesByKind);
void ApplyResize(ResizeRecord& record, rt::Window& window);
void ReleaseLayout(ResizeRecord& record);
