// The DDE client over the D-Bus session bus: each channel remembers the bus
// name and object path of its conversation; every operation is one blocking
// method call on the topic's object.
#include "runtime/dde.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QThread>
#include <QVariantList>

#include <chrono>
#include <map>

#include "runtime/process.h"

namespace rt {

namespace {

constexpr int CallTimeoutMs = 5000;
constexpr unsigned long StartWaitStepMs = 50;
constexpr auto StartWaitLimit = std::chrono::seconds(5);
const QString Interface = QStringLiteral("dde.Conversation");

struct Conversation {
  std::string service;
  std::string topic;
};

struct Channels {
  std::map<int, Conversation> open;
  int next = 1;
};

Channels& channels() {
  static Channels c;
  return c;
}

// One element of a bus name: letters, digits, '_' and '-', not led by a digit.
bool validService(const std::string& s) {
  if (s.empty() || s.size() > 200 || (s[0] >= '0' && s[0] <= '9')) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          c == '_' || c == '-'))
      return false;
  return true;
}

// One element of an object path: letters, digits and '_', so that a topic
// can name only its own object.
bool validTopic(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

QString busName(const Conversation& c) { return QStringLiteral("dde.") + QString::fromStdString(c.service); }
QString objectPath(const Conversation& c) { return QStringLiteral("/") + QString::fromStdString(c.topic); }

std::string describe(const Conversation& c) { return c.service + " topic " + c.topic; }

Status sessionBusReady() {
  if (!QCoreApplication::instance())
    return Status::failure(err::NoSessionBus, "No application object for the session bus");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return Status::failure(err::NoSessionBus,
                           "No session bus: " + bus.lastError().message().toStdString());
  return Status::success();
}

Status failureOf(const QDBusError& e, const Conversation& c, const std::string& method) {
  const std::string said = e.message().toStdString();
  if (e.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return Status::failure(err::ServiceMissing, "Service " + c.service + " does not answer");
  switch (e.type()) {
    case QDBusError::ServiceUnknown:
      return Status::failure(err::ServiceMissing, "Service " + c.service + " does not answer");
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
      return Status::failure(err::TopicMissing,
                             "Service " + c.service + " has no topic " + c.topic + " (" + said + ")");
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return Status::failure(err::ConversationTimeout,
                             describe(c) + " did not answer " + method + " in time");
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
      return Status::failure(err::NoSessionBus, "Session bus lost: " + said);
    default:
      return Status::failure(err::ConversationRefused, describe(c) + " refused " + method + ": " + said);
  }
}

Status call(const Conversation& c, const QString& method, const QVariantList& args) {
  if (Status s = sessionBusReady(); !s.ok()) return s;
  QDBusMessage request = QDBusMessage::createMethodCall(busName(c), objectPath(c), Interface, method);
  request.setArguments(args);
  // Block: no event loop runs inside the call, so no other runtime thread gets
  // a turn in the middle of an operation.
  QDBusMessage reply = QDBusConnection::sessionBus().call(request, QDBus::Block, CallTimeoutMs);
  if (reply.type() == QDBusMessage::ErrorMessage)
    return failureOf(QDBusError(reply), c, method.toStdString());
  return Status::success();
}

// A program just started needs a moment before it serves its name.
void awaitStartedService(const Conversation& c) {
  if (!startedProgramStarting()) return;
  if (!sessionBusReady().ok()) return;
  QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
  if (!names) return;
  const auto until = std::chrono::steady_clock::now() + StartWaitLimit;
  while (!names->isServiceRegistered(busName(c)).value() && startedProgramStarting() &&
         std::chrono::steady_clock::now() < until)
    QThread::msleep(StartWaitStepMs);
}

Status find(int channel, Conversation& c) {
  auto it = channels().open.find(channel);
  if (it == channels().open.end())
    return Status::failure(err::NoChannel, "No conversation on channel " + std::to_string(channel));
  c = it->second;
  return Status::success();
}

Status openConversation(const Conversation& c) {
  // Names the bus cannot carry cannot be served by anyone.
  if (!validService(c.service))
    return Status::failure(err::ServiceMissing, "Service " + c.service + " does not answer");
  if (!validTopic(c.topic))
    return Status::failure(err::TopicMissing, "Service " + c.service + " has no topic " + c.topic);
  awaitStartedService(c);
  return call(c, QStringLiteral("Connect"), {});
}

}  // namespace

int ddeOpen(const std::string& service, const std::string& topic) {
  Conversation c{service, topic};
  if (!report(openConversation(c)).ok()) return 0;
  int channel = channels().next++;
  channels().open[channel] = c;
  return channel;
}

Status ddeExecute(int channel, const std::string& command) {
  Conversation c;
  if (Status s = find(channel, c); !s.ok()) return report(s);
  return report(call(c, QStringLiteral("Execute"), {QString::fromStdString(command)}));
}

Status ddePoke(int channel, const std::string& item, const std::string& value) {
  Conversation c;
  if (Status s = find(channel, c); !s.ok()) return report(s);
  return report(call(c, QStringLiteral("Poke"),
                     {QString::fromStdString(item), QString::fromStdString(value)}));
}

Status ddeClose(int channel) {
  Conversation c;
  if (Status s = find(channel, c); !s.ok()) return report(s);
  channels().open.erase(channel);
  return report(call(c, QStringLiteral("Disconnect"), {}));
}

}  // namespace rt
