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
#include <vector>

#include "tools/faxmng/call_log.h"

namespace {

constexpr int NoticeTimeoutMs = 5000;

QString q(const std::string& s) { return QString::fromStdString(s); }

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
constexpr int CapabilitiesTimeoutMs = 2000;

// For a body read as markup: names such as "Smith & Sons" stay text.
QString markupEscaped(const std::string& text) {
  // Works through the original text once, so the ampersand of a replacement is not escaped again.
  QString out;
  for (const QChar c : q(text)) {
    if (c == u'&') out += QStringLiteral("&amp;");
    else if (c == u'<') out += QStringLiteral("&lt;");
    else if (c == u'>') out += QStringLiteral("&gt;");
    else out += c;
  }
  return out;
}

void onStandardError(const Notice& n, const QString& why) {
  std::fprintf(stderr, "faxmng: %s\n%s%s(not shown on the desktop: %s)\n", n.summary.c_str(), n.body.c_str(),
               n.body.empty() ? "" : "\n", qPrintable(why));
  std::fflush(stderr);
}

}  // namespace

// The first call blocks for up to two seconds while the service is asked. Its answer is kept in
// markup_ as 0 or 1, and later notices use that without asking.
bool DesktopNotices::bodyMarkup(QDBusConnection& bus) {
  if (markup_ < 0) {
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(Service, Path, Service,
                                                                       QStringLiteral("GetCapabilities")),
                                        QDBus::Block, CapabilitiesTimeoutMs);
    const QStringList capabilities =
        reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first().toStringList()
                                                                                  : QStringList();
    // No answer: asked again with the next notice, when a service may be there.
    if (reply.type() != QDBusMessage::ReplyMessage) return false;
    markup_ = capabilities.contains(QStringLiteral("body-markup")) ? 1 : 0;
  }
  return markup_ == 1;
}

// The log line is written before the bus is tried, so the notice is on record whatever becomes of
// it on the desktop.
void DesktopNotices::tell(const Notice& n) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  log_.write(QStringLiteral("NOTICE ") + stamp + u' ' + CallLog::escaped(q(n.summary)) + QStringLiteral(" | ") +
             CallLog::escaped(q(n.body)));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    onStandardError(n, QStringLiteral("no session bus"));
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
  // Notify is matched by argument types as well as order, hence the unsigned 0u (replaces no
  // earlier notice) and the empty list and map for actions and hints. The final -1 leaves the
  // display time to the service.
  call << QStringLiteral("faxmng") << 0u << QStringLiteral("printer") << q(n.summary)
       << (bodyMarkup(bus) ? markupEscaped(n.body) : q(n.body)) << QStringList() << QVariantMap() << -1;
  CallLog& log = log_;
  // Takes a copy of the notice, because the answer may come after tell() has returned and the
  // caller's notice is gone.
  const auto failed = [n, &log](const QString& why) {
    onStandardError(n, why);
    log.write(QStringLiteral("NOTICE not shown on the desktop: ") + CallLog::escaped(why));
  };
  // Once the end has begun, no event loop can be counted on to deliver a later answer, so the call
  // blocks for it, up to the timeout.
  if (ending_) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, NoticeTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) failed(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, NoticeTimeoutMs));
  pending_.push_back(watcher);
  // The handler uses this object and its log, so both must still exist when the answer comes;
  // ending() waits for whatever is outstanding.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [this, watcher, failed] {
    std::erase(pending_, watcher);
    if (watcher->isError())
      failed(watcher->error().name() + QStringLiteral(": ") + watcher->error().message());
    // The watcher is still emitting the signal handled here, so it must not be deleted on the
    // spot.
    watcher->deleteLater();
  });
}

void DesktopNotices::ending() {
  // Set before the loop, so a notice told from now on blocks and adds nothing to pending_, and the
  // list can only shrink.
  ending_ = true;
  // Each answer (or its timeout) is handled as it comes, which takes the
  // watcher off the list.
  while (!pending_.empty()) {
    QDBusPendingCallWatcher* watcher = pending_.front();
    watcher->waitForFinished();
    // Does nothing if the finished handler has already removed the watcher. Otherwise it keeps the
    // loop from waiting on the same one forever. Only the pointer is compared, so a deleted
    // watcher does no harm.
    std::erase(pending_, watcher);
  }
}
