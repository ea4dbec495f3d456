// Appends the lines of the fax manager's log.
#include "call_log.h"

#include "tools/faxmng/one_line.h"

bool CallLog::open(const QString& fileName) {
  file_.setFileName(fileName);
  return file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

// `line` is written as given with one line feed added, so a value that may hold line feeds must go
// through escaped() first.
void CallLog::write(const QString& line) {
  file_.write(line.toUtf8() + '\n');
  file_.flush();
}

QString CallLog::escaped(const QString& value) {
  return QString::fromStdString(OneLine(value.toStdString()));
}
