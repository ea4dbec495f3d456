// The page painter: records a page's drawing commands (runtime/detail/
// page_file.h) in thousandths of an inch. Fonts are sized in those units
// (pixel size), so a stored page draws the same at any resolution; metric
// twins stand in for the Windows fonts so text measures the same on every
// machine.
#include "runtime/detail/page_painter.h"

#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "runtime/detail/page_file.h"

namespace rt {

namespace {

QString metricTwin(const std::string& family) {
  static const std::pair<const char*, const char*> twins[] = {
      {"arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
  };
  const QString name = QString::fromStdString(family);
  for (const auto& [from, to] : twins)
    if (name.compare(QLatin1String(from), Qt::CaseInsensitive) == 0) return QString::fromLatin1(to);
  return name;
}

// The text as one line: control characters become blanks, blanks at the ends go.
QString oneLine(std::string_view utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (QChar& c : s)
    if (c.unicode() < 0x20) c = u' ';
  return s.trimmed();
}

// A font with the advance of each character it has measured. Kerning is off,
// so a line is as wide as its characters' advances added up, and cutting and
// aligning need no text layout.
struct Style {
  Font font;
  int color;
  QFont qfont;
  std::string family;   // the font the page names
  std::unique_ptr<QFontMetricsF> metrics;
  std::array<qreal, 256> latin{};   // advances of U+0000..U+00FF, -1 until measured
  std::unordered_map<char32_t, qreal> others;

  qreal advance(const QString& s, qsizetype at, qsizetype n) {
    if (n == 1 && s[at].unicode() < latin.size()) {
      qreal& a = latin[s[at].unicode()];
      if (a < 0) a = metrics->horizontalAdvance(s[at]);
      return a;
    }
    char32_t key = n == 1 ? s[at].unicode() : QChar::surrogateToUcs4(s[at], s[at + 1]);
    auto it = others.find(key);
    if (it == others.end()) it = others.emplace(key, metrics->horizontalAdvance(s.mid(at, n))).first;
    return it->second;
  }
};

}  // namespace

struct PagePainter::Impl {
  int width, height;
  PageWriter page;
  bool drawing = false;
  std::vector<Style> styles;
  std::vector<bool> named;   // the style's font is named on this page

  // The longest start of `s`, in whole characters (a character with its
  // combining marks), no wider than `width`; `advance` is its width.
  static QString cut(Style& style, const QString& s, qreal width, qreal& advance) {
    advance = 0;
    qsizetype fits = 0;
    for (qsizetype at = 0; at < s.size();) {
      qsizetype n = (s[at].isHighSurrogate() && at + 1 < s.size()) ? 2 : 1;
      qreal a = style.advance(s, at, n);
      qsizetype end = at + n;
      while (end < s.size() && s[end].isMark()) a += style.advance(s, end++, 1);
      if (advance + a > width) return s.left(fits);
      advance += a;
      fits = at = end;
    }
    return s;
  }
};

PagePainter::PagePainter(int pageWidth, int pageHeight) : d_(std::make_unique<Impl>()) {
  d_->width = pageWidth;
  d_->height = pageHeight;
}

PagePainter::~PagePainter() = default;

int PagePainter::style(const Font& font, int color) {
  for (std::size_t i = 0; i < d_->styles.size(); ++i)
    if (d_->styles[i].font == font && d_->styles[i].color == color) return static_cast<int>(i);
  const QString family = metricTwin(font.name);
  Style s{font, color, QFont(family), family.toStdString(), nullptr, {}, {}};
  s.latin.fill(-1);
  s.qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.points * 1000.0 / 72.0))));
  s.qfont.setWeight(font.bold ? QFont::Bold : QFont::Normal);
  s.qfont.setHintingPreference(QFont::PreferNoHinting);
  s.qfont.setKerning(false);
  s.metrics = std::make_unique<QFontMetricsF>(s.qfont);
  d_->styles.push_back(std::move(s));
  return static_cast<int>(d_->styles.size() - 1);
}

void PagePainter::begin() {
  d_->page.begin(d_->width, d_->height);
  d_->named.assign(d_->styles.size(), false);
  d_->drawing = true;
}

bool PagePainter::drawing() const { return d_->drawing; }

void PagePainter::text(int style, ReportRect at, Align align, std::string_view utf8) {
  Style& s = d_->styles.at(static_cast<std::size_t>(style));
  QString line = oneLine(utf8);
  if (line.isEmpty()) return;
  qreal advance = 0;
  line = Impl::cut(s, line, at.w, advance);
  if (line.isEmpty()) return;
  qreal x = at.x;
  if (align == Align::Right) x = at.x + at.w - advance;
  else if (align == Align::Center) x = at.x + (at.w - advance) / 2;
  const std::size_t number = static_cast<std::size_t>(style);
  if (number >= d_->named.size()) d_->named.resize(number + 1, false);
  if (!d_->named[number]) {
    d_->page.font(style, s.family, s.qfont.pixelSize(), s.font.bold);
    d_->named[number] = true;
  }
  d_->page.text(style, s.color, x, at.y + s.metrics->ascent(), line);
}

void PagePainter::box(ReportRect at, int border, int fill) {
  d_->page.box(border == color::None ? -1 : border, fill == color::None ? -1 : fill, at.x, at.y, at.w, at.h);
}

void PagePainter::line(int x1, int y1, int x2, int y2, int color) { d_->page.line(color, x1, y1, x2, y2); }

Status PagePainter::finish(const std::string& path) {
  d_->drawing = false;
  return d_->page.save(path);
}

}  // namespace rt
