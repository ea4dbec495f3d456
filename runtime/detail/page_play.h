// Plays a stored page onto a painter at a given scale. QPicture scales what it
// plays by the target device's resolution over the screen's; this undoes that,
// so one unit of a page (a thousandth of an inch) is exactly `scale` device
// units on any device and on any machine.
#pragma once

class QPainter;
class QPicture;

namespace rt {

void playPage(QPainter& painter, const QPicture& page, double scale);

}  // namespace rt
