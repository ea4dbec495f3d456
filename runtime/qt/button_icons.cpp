// Built-in button icons: the desktop theme's where it has them, else small
// drawn ones, so the tool bar looks the same on every desktop.
#include "runtime/qt/button_icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <cctype>

namespace rt::qt {
namespace {

// A new QPixmap holds undefined pixels, so the fill is needed: without it the parts a drawing
// leaves untouched would show rubbish instead of the button behind the icon.
QPixmap canvas() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  return p;
}

// Painted from back to front without antialiasing: the body covers the lower edge of the upper
// sheet, and the lower sheet, drawn last, covers part of the body. Changing the order changes the
// picture.
QIcon drawnPrinter() {
  QPixmap p = canvas();
  QPainter g(&p);
  g.setPen(QColor(40, 40, 40));
  g.setBrush(Qt::white);
  g.drawRect(4, 1, 8, 5);                  // paper going in
  g.setBrush(QColor(150, 150, 150));
  g.drawRect(1, 6, 14, 6);                 // body
  g.setBrush(Qt::white);
  g.drawRect(4, 10, 8, 5);                 // paper coming out
  g.setPen(QColor(0, 160, 0));
  g.drawPoint(13, 8);
  return QIcon(p);
}

QIcon drawnExit() {
  QPixmap p = canvas();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(80, 50, 20), 1));
  g.setBrush(QColor(170, 110, 50));
  g.drawRect(2, 1, 8, 14);                 // door
  g.setPen(QPen(QColor(200, 0, 0), 2));
  g.drawLine(8, 8, 15, 8);                 // arrow out
  g.drawLine(12, 5, 15, 8);
  g.drawLine(12, 11, 15, 8);
  return QIcon(p);
}

QIcon drawnZoom() {
  QPixmap p = canvas();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(30, 30, 30), 2));
  g.setBrush(QColor(200, 230, 255));
  g.drawEllipse(QRectF(1.5, 1.5, 9, 9));   // lens
  g.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));   // handle
  return QIcon(p);
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 are where char is signed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Only the three built-in names ignore case, so "Print" and "print" give the same icon. Other
// names are used as written.
QIcon buttonIcon(const std::string& name) {
  const std::string n = lower(name);
  if (n == "print") return QIcon::fromTheme("document-print", drawnPrinter());
  if (n == "exit") return QIcon::fromTheme("application-exit", drawnExit());
  if (n == "zoom") return QIcon::fromTheme("zoom-in", drawnZoom());
  const QString q = QString::fromStdString(name);
  // A file wins over a theme icon of the same name. A relative name is looked up from the current
  // folder.
  if (QFileInfo::exists(q)) return QIcon(q);
  return QIcon::fromTheme(q, QApplication::style()->standardIcon(QStyle::SP_FileIcon));
}

}  // namespace rt::qt
