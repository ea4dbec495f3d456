// The page painter: records a page on a QPicture whose units are thousandths
// of an inch. Fonts are sized in those units (pixel size), so a stored page
// draws the same at any resolution; metric twins stand in for the Windows
// fonts so text measures the same on every machine.
#include "runtime/detail/page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>

#include <array>
#include <cerrno>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace rt {

namespace {

constexpr qreal kPenWidth = 10;   // 0.01 inch: a thin line that still shows in a thumbnail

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

QColor rgb(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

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
  QPicture picture;
  QPainter painter;
  std::vector<Style> styles;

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

PagePainter::~PagePainter() {
  if (d_->painter.isActive()) d_->painter.end();
}

int PagePainter::style(const Font& font, int color) {
  for (std::size_t i = 0; i < d_->styles.size(); ++i)
    if (d_->styles[i].font == font && d_->styles[i].color == color) return static_cast<int>(i);
  Style s{font, color, QFont(metricTwin(font.name)), nullptr, {}, {}};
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
  if (d_->painter.isActive()) d_->painter.end();
  d_->picture = QPicture();
  // The page, not what is drawn on it, is the picture's extent.
  d_->picture.setBoundingRect(QRect(0, 0, d_->width, d_->height));
  d_->painter.begin(&d_->picture);
  d_->painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
}

bool PagePainter::drawing() const { return d_->painter.isActive(); }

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
  QPainter& p = d_->painter;
  p.setFont(s.qfont);
  p.setPen(rgb(s.color));
  p.drawText(QPointF(x, at.y + s.metrics->ascent()), line);
}

void PagePainter::box(ReportRect at, int border, int fill) {
  QPainter& p = d_->painter;
  if (border == color::None) p.setPen(Qt::NoPen);
  else p.setPen(QPen(rgb(border), kPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  if (fill == color::None) p.setBrush(Qt::NoBrush);
  else p.setBrush(rgb(fill));
  p.drawRect(QRectF(at.x, at.y, at.w, at.h));
}

void PagePainter::line(int x1, int y1, int x2, int y2, int color) {
  QPainter& p = d_->painter;
  p.setPen(QPen(rgb(color), kPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

Status PagePainter::finish(const std::string& path) {
  if (d_->painter.isActive()) d_->painter.end();
  if (!d_->picture.save(QString::fromStdString(path)))
    return Status::driver(EIO, "Cannot write the page " + path);
  d_->picture = QPicture();
  return Status::success();
}

}  // namespace rt
