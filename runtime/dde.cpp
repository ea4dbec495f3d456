// The DDE client over the D-Bus session bus: each channel remembers the bus
// name and object path of its conversation; every operation is one method
// call on the topic's object, sent asynchronously and waited for by yielding.
#include "runtime/dde.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QVariantList>

#include <chrono>
#include <map>

#include "runtime/process.h"
#include "runtime/threads.h"
#include "runtime/wait.h"

namespace rt {

namespace {

constexpr int CallTimeoutMs = 5000;
// Our own end of a call comes just after the bus's, should its answer be lost.
constexpr auto CallGiveUp = std::chrono::milliseconds(CallTimeoutMs);
// The bus's own timer may fire up to a twentieth early, so it is set later
// than ours and never ends a call first.
constexpr int BusTimeoutMs = CallTimeoutMs + 500;
// How often a waiting thread looks for its answer when nothing wakes it.
constexpr auto AnswerRecheck = std::chrono::milliseconds(2);
constexpr auto StartWaitStep = std::chrono::milliseconds(50);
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

// Sends `request` and waits for its answer by yielding, so the other threads
// go on meanwhile (the bus's own OS thread takes the answer in). Under Qt's
// event loop the watcher wakes the threads as soon as it is in; otherwise the
// wait looks for it every few milliseconds. A call that gets no answer ends
// at our timeout, 5 s after it was sent.
QDBusMessage answerOf(const QDBusMessage& request) {
  QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(request, BusTimeoutMs);
  QDBusPendingCallWatcher watcher(pending);
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [] { wakeThreads(); });
  if (waitFor([&] { return pending.isFinished(); }, WaitClock::now() + CallGiveUp, AnswerRecheck) ==
      Waited::TimedOut)
    return request.createErrorReply(QDBusError::Timeout, QStringLiteral("no answer in time"));
  return pending.reply();
}

Status call(const Conversation& c, const QString& method, const QVariantList& args) {
  if (Status s = sessionBusReady(); !s.ok()) return s;
  QDBusMessage request = QDBusMessage::createMethodCall(busName(c), objectPath(c), Interface, method);
  request.setArguments(args);
  QDBusMessage reply = answerOf(request);
  if (reply.type() == QDBusMessage::ErrorMessage)
    return failureOf(QDBusError(reply), c, method.toStdString());
  return Status::success();
}

// Whether the bus has an owner for the conversation's name (asked the bus
// itself, by yielding as every call).
bool served(const Conversation& c) {
  QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("NameHasOwner"));
  ask.setArguments({busName(c)});
  QDBusMessage reply = answerOf(ask);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().toBool();
}

// A program just started needs a moment before it serves its name: it is
// looked for every 50 ms, the thread yielding in between.
void awaitStartedService(const Conversation& c) {
  if (!startedProgramStarting()) return;
  if (!sessionBusReady().ok()) return;
  const auto until = WaitClock::now() + StartWaitLimit;
  while (!served(c) && startedProgramStarting() && WaitClock::now() < until) pauseFor(StartWaitStep);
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
