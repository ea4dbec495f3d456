// Appends the lines of the fax manager's log.
#include "call_log.h"

bool CallLog::open(const QString& fileName) {
  file_.setFileName(fileName);
  return file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void CallLog::write(const QString& line) {
  file_.write(line.toUtf8() + '\n');
  file_.flush();
}

QString CallLog::escaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (QChar c : value) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}
