// Fonts follow the desktop: the windows' "MS Sans Serif" is the desktop's
// interface font at its size (other sizes keep their ratio), "FixedSys" its
// fixed-pitch font, and dialog units, so every window, grow with the font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include "runtime/qt/dialog_units.h"

namespace {

// The user's interface font for the length of a test.
class DesktopFontIs {
 public:
  explicit DesktopFontIs(const QFont& font) : before_(QApplication::font()) { QApplication::setFont(font); }
  ~DesktopFontIs() { QApplication::setFont(before_); }
 private:
  QFont before_;
};

TEST(QtFonts, TheNamedFontsStandForTheDesktopsOwn) {
  QFont desktop(QStringLiteral("DejaVu Serif"));
  desktop.setPointSizeF(12);
  DesktopFontIs set(desktop);
  struct Case { rt::Font font; QString family; double points; bool bold; };
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const Case cases[] = {
      {{"MS Sans Serif", 8}, "DejaVu Serif", 12, false},
      {{"MS Sans Serif", 10, true}, "DejaVu Serif", 15, true},
      {{"", 0}, "DejaVu Serif", 12, false},
      {{"FixedSys", 9}, fixed.family(), fixed.pointSizeF(), false},
      {{"Courier New", 18}, fixed.family(), fixed.pointSizeF() * 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.name + " " + std::to_string(c.font.points));
    const QFont mapped = rt::qt::mappedFont(c.font);
    EXPECT_EQ(mapped.family(), c.family);
    EXPECT_DOUBLE_EQ(mapped.pointSizeF(), c.points);
    EXPECT_EQ(mapped.bold(), c.bold);
  }
  EXPECT_TRUE(QFontInfo(rt::qt::mappedFont({"FixedSys", 9})).fixedPitch());
}

TEST(QtFonts, DialogUnitsGrowWithTheDesktopsFontSize) {
  int small = 0, large = 0;
  for (double points : {9.0, 18.0}) {
    QFont desktop = QApplication::font();
    desktop.setPointSizeF(points);
    DesktopFontIs set(desktop);
    const rt::qt::DialogUnits units(rt::qt::mappedFont({"MS Sans Serif", 8}));
    (points < 10 ? small : large) = units.x(310) * units.y(190);
  }
  EXPECT_GT(large, small * 3);   // twice the font, about four times the frame's area
}

}  // namespace
