// Playing a stored page: see page_play.h.
#include "runtime/detail/page_play.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPicture>

namespace rt {

void playPage(QPainter& painter, const QPicture& page, double scale) {
  const QPaintDevice* device = painter.device();
  // A QPicture's own resolution is the one it assumes it was recorded at.
  const double undoX = double(page.logicalDpiX()) / device->logicalDpiX();
  const double undoY = double(page.logicalDpiY()) / device->logicalDpiY();
  painter.save();
  painter.scale(scale * undoX, scale * undoY);
  const QRect r = page.boundingRect();
  painter.translate(-r.topLeft());
  const_cast<QPicture&>(page).play(&painter);
  painter.restore();
}

}  // namespace rt
