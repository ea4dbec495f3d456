// Telling the desktop: each notice goes to the log at once, as
//   NOTICE 2026-12-25 00:20:05 <summary> | <body, on one line>
// and to the freedesktop notification service on the session bus
// (org.freedesktop.Notifications, method Notify). Where there is no such
// service, or it does not answer, the notice goes to standard error instead.
// The body is markup-escaped only for a service that reads markup in it (its
// capability "body-markup"), so names such as "Smith & Sons" show as typed.
#pragma once
#include "tools/faxmng/run_notice.h"

class CallLog;
class QDBusConnection;

class DesktopNotices {
 public:
  explicit DesktopNotices(CallLog& log) : log_(log) {}
  DesktopNotices(const DesktopNotices&) = delete;
  DesktopNotices& operator=(const DesktopNotices&) = delete;

  void tell(const Notice& notice);
  // The fax manager ends: notices from now on wait for their answer, so
  // none is lost with the event loop.
  void ending() { ending_ = true; }

 private:
  // Whether the service reads the body as markup; asked once.
  bool bodyMarkup(QDBusConnection& bus);

  CallLog& log_;
  bool ending_ = false;
  int markup_ = -1;   // -1: not asked yet
};
