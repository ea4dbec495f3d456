// Logs and answers the calls on one topic of the fax manager.
#include "conversation_topic.h"

ConversationTopic::ConversationTopic(QString topic, CallLog& log, QStringList refusals)
    : topic_(std::move(topic)), log_(log), refusals_(std::move(refusals)) {}

void ConversationTopic::Connect() { answer(QStringLiteral("Connect")); }

// Only the log line gets the escaped text; the signal carries the command as it was received.
void ConversationTopic::Execute(const QString& command) {
  if (answer(QStringLiteral("Execute ") + CallLog::escaped(command))) emit executed(command);
}

void ConversationTopic::Poke(const QString& item, const QString& value) {
  if (answer(QStringLiteral("Poke ") + CallLog::escaped(item) + u' ' + CallLog::escaped(value)))
    emit poked(item, value);
}

void ConversationTopic::Disconnect() { answer(QStringLiteral("Disconnect")); }

// Refused calls are logged and signalled by called() too, since both come before the check. The
// prefixes are compared with the whole escaped line, so "TRANSMIT Poke" refuses every poke on that
// topic.
bool ConversationTopic::answer(const QString& call) {
  const QString line = topic_ + u' ' + call;
  log_.write(line);
  emit called();
  for (const QString& prefix : refusals_)
    if (line.startsWith(prefix)) {
      // The error reply takes the place of the normal one that Qt would send when the slot
      // returns.
      sendErrorReply(QStringLiteral("dde.Error.Refused"), QStringLiteral("refused: ") + line);
      return false;
    }
  return true;
}
