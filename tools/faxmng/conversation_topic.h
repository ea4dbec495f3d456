// One topic of the fax manager (CONTROL, TRANSMIT): the object at "/<topic>"
// with the interface dde.Conversation. Every call is written to the log as
// "<topic> <method> <arguments>" and then answered; a call whose line starts
// with one of the refusal prefixes is answered with the error dde.Error.Refused
// (so clients' failure paths can be exercised). Calls that are answered
// without an error are signalled on, for the fax job to be gathered from.
#pragma once
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include "call_log.h"

class ConversationTopic : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "dde.Conversation")

 public:
  ConversationTopic(QString topic, CallLog& log, QStringList refusals);

 signals:
  void called();
  void executed(const QString& command);
  void poked(const QString& item, const QString& value);

 public slots:
  void Connect();
  void Execute(const QString& command);
  void Poke(const QString& item, const QString& value);
  void Disconnect();

 private:
  // False when the call was refused.
  bool answer(const QString& call);

  QString topic_;
  CallLog& log_;
  QStringList refusals_;
};
