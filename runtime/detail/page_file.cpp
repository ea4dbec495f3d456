// Writing and reading stored pages (see page_file.h).
#include "runtime/detail/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace rt {

namespace {

// Turns a page's drawing calls into a byte buffer and such bytes back into painter calls or a list
// of texts. PageWriter gathers a page between begin() and save(), which adds the end mark and
// writes the file. StoredPage::load() reads a file whole and checks its header and commands before
// keeping it. Checking, drawing and listing texts share walk(), so they agree on the layout, which
// must match what PageWriter puts byte for byte.
constexpr char Magic[4] = {'Z', 'P', 'G', '1'};
constexpr qreal PenWidth = 10;   // 0.01 inch: a thin line that still shows in a thumbnail

// Red is in the high byte: 0xFF8000 gives 255, 128, 0. Bits above the low 24 are ignored.
QColor rgb(std::uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// The width is in page units, so the painter's scale applies to it: at scale 1.2 the pen is 12
// device units wide.
QPen linePen(std::uint32_t color) { return QPen(rgb(color), PenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin); }

// Reads the values of the commands, never past the end.
struct Reader {
  const char* at;
  const char* end;
  template <typename T>
  bool get(T& value) {
    // Compares with the bytes left rather than advancing first, so `at` never passes `end`. A
    // failed read leaves it where it was.
    if (static_cast<std::size_t>(end - at) < sizeof(T)) return false;
    // Values follow one-byte commands without padding and may be unaligned, so they are copied,
    // not read through a cast pointer.
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  bool skip(std::size_t bytes) {
    if (static_cast<std::size_t>(end - at) < bytes) return false;
    at += bytes;
    return true;
  }
};

struct Text {
  std::uint16_t font;
  std::uint32_t color;
  double x, y;
  // Points into the page's data, possibly at an odd address, and is valid only while that data is
  // unchanged.
  const char* utf16;
  std::uint32_t length;
};
struct Font {
  std::uint16_t number;
  std::int32_t pixels;
  std::uint8_t bold;
  std::string_view family;
};
struct Line {
  std::uint32_t color;
  std::int32_t x1, y1, x2, y2;
};
struct Box {
  std::int32_t border, fill, x, y, w, h;
};

// Walks the commands after the header; false when they are not well formed.
template <typename OnFont, typename OnText, typename OnLine, typename OnBox>
bool walk(const std::string& data, OnFont onFont, OnText onText, OnLine onLine, OnBox onBox) {
  // Skips 4 bytes of magic and two 4-byte sizes. The data must hold at least these 12 bytes, which
  // callers ensure.
  Reader r{data.data() + 12, data.data() + data.size()};
  for (;;) {
    char command = 0;
    if (!r.get(command)) return false;
    switch (command) {
      // The end mark must be the very last byte: data after it makes the page malformed, as does
      // running out before it.
      case 'E': return r.at == r.end;
      case 'F': {
        Font f{};
        std::uint16_t n = 0;
        if (!r.get(f.number) || !r.get(f.pixels) || !r.get(f.bold) || !r.get(n)) return false;
        const char* family = r.at;
        if (!r.skip(n)) return false;
        f.family = std::string_view(family, n);
        onFont(f);
        break;
      }
      case 'T': {
        Text t{};
        if (!r.get(t.font) || !r.get(t.color) || !r.get(t.x) || !r.get(t.y) || !r.get(t.length)) return false;
        t.utf16 = r.at;
        // The length counts UTF-16 units, not characters. Widening it before doubling keeps a
        // large count from wrapping at 32 bits.
        if (!r.skip(std::size_t{t.length} * 2)) return false;
        onText(t);
        break;
      }
      case 'L': {
        Line l{};
        if (!r.get(l.color) || !r.get(l.x1) || !r.get(l.y1) || !r.get(l.x2) || !r.get(l.y2)) return false;
        onLine(l);
        break;
      }
      case 'B': {
        Box b{};
        if (!r.get(b.border) || !r.get(b.fill) || !r.get(b.x) || !r.get(b.y) || !r.get(b.w) || !r.get(b.h)) return false;
        onBox(b);
        break;
      }
      default: return false;
    }
  }
}

QString textOf(const Text& t) {
  QString s(static_cast<qsizetype>(t.length), Qt::Uninitialized);
  std::memcpy(s.data(), t.utf16, std::size_t{t.length} * 2);
  return s;
}

// Needs 12 readable bytes. Both sizes are set even when one is not positive and the result is
// false, so load() resets them.
bool readHeader(const char* data, int& width, int& height) {
  if (std::memcmp(data, Magic, 4) != 0) return false;
  std::int32_t w = 0, h = 0;
  std::memcpy(&w, data + 4, 4);
  std::memcpy(&h, data + 8, 4);
  width = w;
  height = h;
  return w > 0 && h > 0;
}

}  // namespace

template <typename T>
void PageWriter::put(T value) {
  // The old size is where the value goes; it is copied there with no padding.
  const std::size_t at = buffer_.size();
  buffer_.resize(at + sizeof(T));
  std::memcpy(buffer_.data() + at, &value, sizeof(T));
}

void PageWriter::begin(int width, int height) {
  buffer_.clear();
  buffer_.append(Magic, 4);
  put<std::int32_t>(width);
  put<std::int32_t>(height);
}

void PageWriter::font(int number, const std::string& family, int pixels, bool bold) {
  put('F');
  put<std::uint16_t>(static_cast<std::uint16_t>(number));
  put<std::int32_t>(pixels);
  put<std::uint8_t>(bold ? 1 : 0);
  put<std::uint16_t>(static_cast<std::uint16_t>(family.size()));
  buffer_.append(family);
}

void PageWriter::text(int font, int color, double x, double baseline, const QString& text) {
  put('T');
  put<std::uint16_t>(static_cast<std::uint16_t>(font));
  put<std::uint32_t>(static_cast<std::uint32_t>(color));
  put(x);
  put(baseline);
  put<std::uint32_t>(static_cast<std::uint32_t>(text.size()));
  buffer_.append(reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
}

void PageWriter::line(int color, int x1, int y1, int x2, int y2) {
  put('L');
  put<std::uint32_t>(static_cast<std::uint32_t>(color));
  for (int v : {x1, y1, x2, y2}) put<std::int32_t>(v);
}

void PageWriter::box(int border, int fill, int x, int y, int w, int h) {
  put('B');
  for (int v : {border, fill, x, y, w, h}) put<std::int32_t>(v);
}

Status PageWriter::save(const std::string& path) {
  // The end mark goes into the buffer itself, so each save needs its own begin(); a second mark
  // would make the page unreadable.
  put('E');
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Status::driver(errno, "Cannot write the page " + path);
  const char* at = buffer_.data();
  std::size_t left = buffer_.size();
  // One write may take only part of the buffer, so the loop goes on from where it stopped.
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before close(), which may change errno. A write of 0 bytes sets no errno and counts
      // as EIO.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return Status::driver(error, "Cannot write the page " + path);
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  // Some write errors are reported only at close, so its result counts too.
  if (::close(fd) != 0) return Status::driver(errno, "Cannot write the page " + path);
  return Status::success();
}

Status StoredPage::load(const std::string& path) {
  data_.clear();
  width_ = height_ = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::failure(err::FileMissing, "File Not Found: " + path);
  struct stat st {};
  bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (read) {
    data_.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < data_.size()) {
      const ssize_t n = ::read(fd, data_.data() + got, data_.size() - got);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 means the file ended before the size fstat gave; the page is then refused.
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    read = got == data_.size();
  }
  ::close(fd);
  // 13 is the 12-byte header plus the end mark, the shortest page. The size test must come first,
  // as the two checks after it read past the header's start unguarded.
  if (!read || data_.size() < 13 || !readHeader(data_.data(), width_, height_) || !wellFormed()) {
    data_.clear();
    width_ = height_ = 0;
    return Status::failure(err::InvalidFile, "Not a valid page: " + path);
  }
  return Status::success();
}

bool StoredPage::wellFormed() const {
  // Runs the walk for its result alone. play() and texts() can then ignore that result, since
  // load() keeps only data that passed.
  return walk(data_, [](const Font&) {}, [](const Text&) {}, [](const Line&) {}, [](const Box&) {});
}

void StoredPage::play(QPainter& painter, double scale) const {
  if (data_.empty()) return;
  std::vector<QFont> fonts;
  painter.save();
  painter.scale(scale, scale);
  walk(
      data_,
      [&](const Font& f) {
        // Fonts are placed by number: number 5 on an empty list makes six slots, the unnamed ones
        // holding default fonts.
        if (fonts.size() <= f.number) fonts.resize(std::size_t{f.number} + 1);
        QFont& q = fonts[f.number];
        q = QFont(QString::fromUtf8(f.family.data(), static_cast<qsizetype>(f.family.size())));
        q.setPixelSize(std::max(1, f.pixels));
        q.setWeight(f.bold ? QFont::Bold : QFont::Normal);
        q.setHintingPreference(QFont::PreferNoHinting);
        // PagePainter measures text with kerning off; kerning here would change widths and shift
        // the alignment.
        q.setKerning(false);
      },
      [&](const Text& t) {
        // A number beyond the fonts named so far leaves the painter's current font in use.
        if (t.font < fonts.size()) painter.setFont(fonts[t.font]);
        painter.setPen(rgb(t.color));
        painter.drawText(QPointF(t.x, t.y), textOf(t));
      },
      [&](const Line& l) {
        painter.setPen(linePen(l.color));
        painter.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
      },
      [&](const Box& b) {
        // Pen and brush stay set on the painter, so each box sets both, even to none. Zero is
        // black; only negative values mean none.
        if (b.border < 0) painter.setPen(Qt::NoPen);
        else painter.setPen(linePen(static_cast<std::uint32_t>(b.border)));
        if (b.fill < 0) painter.setBrush(Qt::NoBrush);
        else painter.setBrush(rgb(static_cast<std::uint32_t>(b.fill)));
        painter.drawRect(QRectF(b.x, b.y, b.w, b.h));
      });
  painter.restore();
}

std::vector<PageText> StoredPage::texts() const {
  std::vector<PageText> out;
  if (data_.empty()) return out;
  walk(
      data_, [](const Font&) {},
      [&](const Text& t) {
        // The y given is the baseline, not the top. Halves round away from zero: 1234.5 becomes
        // 1235.
        out.push_back({static_cast<int>(std::lround(t.x)), static_cast<int>(std::lround(t.y)), textOf(t).toStdString()});
      },
      [](const Line&) {}, [](const Box&) {});
  return out;
}

PageSize storedPageSize(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char header[12];
  const bool read = ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
  ::close(fd);
  int w = 0, h = 0;
  // Only the header is checked, so a file with malformed commands still gives a size here though
  // load() refuses it.
  if (!read || !readHeader(header, w, h)) return {};
  return {w, h};
}

}  // namespace rt
