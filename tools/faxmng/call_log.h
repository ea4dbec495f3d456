// The fax manager's log: one line per call received, appended to a file and
// flushed at once, so a reader sees every call as soon as it is answered.
#pragma once
#include <QFile>
#include <QString>

class CallLog {
 public:
  // Opens `fileName` for appending; false when it cannot be opened.
  bool open(const QString& fileName);
  QString errorString() const { return file_.errorString(); }
  void write(const QString& line);

  // A value as it appears in a line: backslash, line feed and carriage return
  // written as \\, \n and \r, so every call stays on one line.
  static QString escaped(const QString& value);

 private:
  QFile file_;
};
