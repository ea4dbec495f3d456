// Dialog units from a font's metrics and the mapping of named fonts onto the
// fonts the desktop has.
#include "runtime/qt/dialog_units.h"

#include <QFontDatabase>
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

// The first of `families` the desktop has, else the system font of `kind`.
QString available(const QStringList& families, QFontDatabase::SystemFont kind) {
  const QStringList have = QFontDatabase::families();
  for (const QString& f : families)
    if (have.contains(f, Qt::CaseInsensitive)) return f;
  return QFontDatabase::systemFont(kind).family();
}

QString familyFor(const std::string& name) {
  const std::string n = lower(name);
  if (n.empty() || n == "ms sans serif" || n == "arial" || n == "helv" || n == "ms shell dlg")
    return available({"Liberation Sans", "DejaVu Sans"}, QFontDatabase::GeneralFont);
  if (n == "fixedsys" || n == "courier" || n == "courier new" || n == "terminal")
    return available({"Liberation Mono", "DejaVu Sans Mono"}, QFontDatabase::FixedFont);
  if (n == "times new roman" || n == "ms serif" || n == "tms rmn")
    return available({"Liberation Serif", "DejaVu Serif"}, QFontDatabase::GeneralFont);
  return QString::fromStdString(name);
}

int mulDiv(int a, int b, int c) {
  // Rounded a * b / c, as the platform computes dialog units.
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

}  // namespace

QFont mappedFont(const rt::Font& font) {
  QFont f(familyFor(font.name));
  f.setPointSize(font.points > 0 ? font.points : 8);
  f.setBold(font.bold);
  if (lower(font.name) == "fixedsys") f.setStyleHint(QFont::Monospace);
  return f;
}

QFont controlFont(const rt::Font& own, const QFont& window) {
  if (own.name.empty() && own.points == 0 && !own.bold) return window;
  QFont f = own.name.empty() ? window : mappedFont(own);
  if (own.points > 0) f.setPointSize(own.points);
  if (own.bold) f.setBold(true);
  return f;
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
