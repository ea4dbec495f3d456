// zentil-test-notifications RECORD [--plain]: a stand-in for the desktop's notification
// service on the session bus (org.freedesktop.Notifications at
// /org/freedesktop/Notifications), for the fax manager's tests. Each Notify
// call is appended to RECORD as its application name, icon, summary and body,
// each ended by a NUL byte. RECORD is created, empty, once the service is on
// the bus. It reads markup in the body (capability "body-markup") unless
// --plain. It ends with its bus or on SIGTERM.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <string_view>

class Notifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  Notifications(const QString& record, bool markup) : record_(record), markup_(markup) {}

 public slots:
  uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap&, int) {
    QFile f(record_);
    if (f.open(QIODevice::Append)) {
      for (const QString& field : {app, icon, summary, body}) f.write(field.toUtf8() + '\0');
    }
    return ++last_;
  }
  QStringList GetCapabilities() {
    return markup_ ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")} : QStringList{QStringLiteral("body")};
  }

 private:
  QString record_;
  bool markup_;
  uint last_ = 0;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool plain = argc == 3 && std::string_view(argv[2]) == "--plain";
  if (argc != 2 && !plain) {
    std::fprintf(stderr, "usage: zentil-test-notifications RECORD [--plain]\n");
    return 2;
  }
  Notifications service(QString::fromLocal8Bit(argv[1]), !plain);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
    return 1;
  QFile ready(QString::fromLocal8Bit(argv[1]));
  if (!ready.open(QIODevice::WriteOnly)) return 1;
  ready.close();
  QTimer busWatch;
  QObject::connect(&busWatch, &QTimer::timeout, &app, [&] {
    if (!QDBusConnection::sessionBus().isConnected()) app.quit();
  });
  busWatch.start(500);
  return app.exec();
}

#include "notifications.moc"
