// Notices through org.freedesktop.Notifications, else on standard error.
#include "tools/faxmng/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

#include "tools/faxmng/call_log.h"

namespace {

constexpr int NoticeTimeoutMs = 5000;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The body may be read as markup: names such as "Smith & Sons" stay text.
QString markupEscaped(const std::string& text) { return q(text).toHtmlEscaped(); }

void onStandardError(const Notice& n, const QString& why) {
  std::fprintf(stderr, "faxmng: %s\n%s%s(not shown on the desktop: %s)\n", n.summary.c_str(), n.body.c_str(),
               n.body.empty() ? "" : "\n", qPrintable(why));
  std::fflush(stderr);
}

}  // namespace

void DesktopNotices::tell(const Notice& n) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  log_.write(QStringLiteral("NOTICE ") + stamp + u' ' + CallLog::escaped(q(n.summary)) + QStringLiteral(" | ") +
             CallLog::escaped(q(n.body)));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    onStandardError(n, QStringLiteral("no session bus"));
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("faxmng") << 0u << QStringLiteral("printer") << q(n.summary) << markupEscaped(n.body)
       << QStringList() << QVariantMap() << -1;
  CallLog& log = log_;
  const auto failed = [n, &log](const QString& why) {
    onStandardError(n, why);
    log.write(QStringLiteral("NOTICE not shown on the desktop: ") + CallLog::escaped(why));
  };
  if (ending_) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, NoticeTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) failed(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, NoticeTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, failed] {
    if (watcher->isError())
      failed(watcher->error().name() + QStringLiteral(": ") + watcher->error().message());
    watcher->deleteLater();
  });
}
