// Dialog units and fonts: a window's positions are in dialog units of its
// font (a horizontal unit is a quarter of the font's average character width,
// a vertical unit an eighth of its height); the fonts a definition names are
// mapped to the desktop's own, so every window follows the user's font
// settings and screen scale.
//
// The average width is kept with its fraction. The fonts standing in for the
// named ones are a little wider for their average than the originals, so a
// width rounded down to whole pixels would cut prompts that fit there.
#pragma once
#include <QFont>
#include <QRect>

#include "runtime/window.h"

namespace rt::qt {

// The desktop font standing for a named one: "MS Sans Serif" (the windows'
// font) → the desktop's interface font, "FixedSys" → its fixed-pitch font, a
// serif name → the serif family. Sizes keep their ratio: "MS Sans Serif" 8 is
// the interface font at the desktop's size, 10 is a quarter larger; "FixedSys"
// 9 is the fixed font at its size. 0 points stand for 8.
QFont mappedFont(const rt::Font& font);
// A control's font: its own where it names one, else the window's.
QFont controlFont(const rt::Font& own, const QFont& window);

class DialogUnits {
 public:
  DialogUnits() = default;
  explicit DialogUnits(const QFont& font);

  int x(int units) const;            // to pixels
  int y(int units) const;
  QRect rect(const rt::Rect& r) const;
  int unitsX(int pixels) const;      // from pixels, rounded
  int unitsY(int pixels) const;
  int averageWidth() const { return (lettersWidth_ + 26) / 52; }
  int height() const { return height_; }

 private:
  int lettersWidth_ = 6 * 52;   // the advance of the 52 letters: 52 average widths
  int height_ = 13;
};

}  // namespace rt::qt
