// A procedure that reaches for Qt directly: must not build.
#include <QString>

int probeLength() { return QString("probe").size(); }
