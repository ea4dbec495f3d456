// Dialog units from a font's metrics and the mapping of named fonts onto the
// fonts the desktop has.
#include "runtime/qt/dialog_units.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string>

namespace rt::qt {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Role { Interface, Fixed, Serif, Named };

// What a definition's font name stands for on the desktop.
Role roleOf(const std::string& name) {
  const std::string n = lower(name);
  if (n.empty() || n == "ms sans serif" || n == "arial" || n == "helv" || n == "ms shell dlg" || n == "system")
    return Role::Interface;
  if (n == "fixedsys" || n == "courier" || n == "courier new" || n == "terminal") return Role::Fixed;
  if (n == "times new roman" || n == "ms serif" || n == "tms rmn") return Role::Serif;
  return Role::Named;
}

// The desktop's font for a role and the definitions' size it stands for: the
// interface font for "MS Sans Serif" 8, the fixed font for "FixedSys" 9.
struct DesktopFont {
  QFont font;
  int standsForPoints;
};

DesktopFont desktopFont(Role role, const std::string& name) {
  const QFont interface = QGuiApplication::font();
  switch (role) {
    case Role::Interface: return {interface, 8};
    case Role::Fixed: {
      QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      fixed.setStyleHint(QFont::Monospace);
      return {fixed, 9};
    }
    case Role::Serif: {
      QFont serif = interface;
      serif.setFamilies({QStringLiteral("serif")});
      serif.setStyleHint(QFont::Serif);
      return {serif, 8};
    }
    case Role::Named: {
      QFont named = interface;
      named.setFamilies({QString::fromStdString(name)});
      return {named, 8};
    }
  }
  return {interface, 8};
}

int mulDiv(int a, int b, int c) {
  // Rounded a * b / c, as the platform computes dialog units.
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

}  // namespace

QFont mappedFont(const rt::Font& font) {
  const DesktopFont desktop = desktopFont(roleOf(font.name), font.name);
  QFont f = desktop.font;
  const double scale = double(font.points > 0 ? font.points : 8) / desktop.standsForPoints;
  // A desktop font given in pixels keeps pixels.
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * scale);
  else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, int(f.pixelSize() * scale + 0.5)));
  f.setBold(font.bold);
  return f;
}

QFont controlFont(const rt::Font& own, const QFont& window) {
  if (own.name.empty() && own.points == 0) {
    QFont f = window;
    if (own.bold) f.setBold(true);
    return f;
  }
  return mappedFont(own);   // points without a name: the interface font at that size
}

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics m(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  lettersWidth_ = std::max(52, m.horizontalAdvance(letters));
  height_ = std::max(1, m.height());
}

// A horizontal unit is a quarter of lettersWidth_ / 52 pixels.
int DialogUnits::x(int units) const { return mulDiv(units, lettersWidth_, 4 * 52); }
int DialogUnits::y(int units) const { return mulDiv(units, height_, 8); }
// Edges are converted, not sizes, so controls that meet in dialog units meet
// on the screen.
QRect DialogUnits::rect(const rt::Rect& r) const {
  const int left = x(r.x), top = y(r.y);
  return QRect(left, top, x(r.x + r.w) - left, y(r.y + r.h) - top);
}
int DialogUnits::unitsX(int pixels) const { return mulDiv(pixels, 4 * 52, lettersWidth_); }
int DialogUnits::unitsY(int pixels) const { return mulDiv(pixels, 8, height_); }

}  // namespace rt::qt
