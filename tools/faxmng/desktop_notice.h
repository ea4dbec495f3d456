// Telling the desktop: each notice goes to the log at once, as
//   NOTICE 2026-12-25 00:20:05 <summary> | <body, on one line>
// and to the freedesktop notification service on the session bus
// (org.freedesktop.Notifications, method Notify). Where there is no such
// service, or it does not answer, the notice goes to standard error instead.
// The body is markup-escaped only for a service that reads markup in it (its
// capability "body-markup"), so names such as "Smith & Sons" show as typed.
#pragma once
#include "tools/faxmng/run_notice.h"

#include <vector>

class CallLog;
class QDBusConnection;
class QDBusPendingCallWatcher;

class DesktopNotices {
 public:
  explicit DesktopNotices(CallLog& log) : log_(log) {}
  DesktopNotices(const DesktopNotices&) = delete;
  DesktopNotices& operator=(const DesktopNotices&) = delete;

  void tell(const Notice& notice);
  // The fax manager ends: notices still waiting for the service's answer
  // get it now, and notices from now on wait for theirs, so none is lost
  // with the event loop (a notice the service refused still reaches
  // standard error).
  void ending();

 private:
  // Whether the service reads the body as markup; asked once.
  bool bodyMarkup(QDBusConnection& bus);

  CallLog& log_;
  bool ending_ = false;
  int markup_ = -1;   // -1: not asked yet
  std::vector<QDBusPendingCallWatcher*> pending_;   // notices sent, not yet answered
};
