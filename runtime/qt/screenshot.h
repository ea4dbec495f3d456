// Screenshot mode: once the frame is up and the program has settled, a
// picture of the frame (with any dialog over it) goes to a PNG file and the
// frame is closed through the model, so the program ends as a user ends it.
// A line on the standard error names the windows the picture shows.
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace rt::qt {

class QtPresenter;

class Screenshot : public QObject {
 public:
  Screenshot(QtPresenter& presenter, QString path);

  // Saves the picture of the frame now; false when there is no frame or the
  // file cannot be written.
  static bool save(QtPresenter& presenter, const QString& path);

 private:
  void poll();

  QtPresenter& presenter_;
  QString path_;
  QTimer poll_;
  QElapsedTimer sinceFrame_;
  bool taken_ = false;
};

}  // namespace rt::qt
