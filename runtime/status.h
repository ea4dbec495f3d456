// The result of every runtime operation: an error code and its text, and for
// code 90 the driver's own code and text. Failures are values, never exceptions.
#pragma once
#include <string>

namespace rt {

namespace err {
constexpr int None = 0;
constexpr int FileMissing = 2;
constexpr int BadPosition = 30;   // queue or list position out of range
constexpr int FileLocked = 32;
constexpr int NoRecord = 33;
constexpr int DuplicateKey = 40;
constexpr int KeysInvalid = 46;
constexpr int InvalidFile = 47;
constexpr int AlreadyOpen = 52;
constexpr int RecordChanged = 89;
constexpr int DriverError = 90;
}  // namespace err

struct Status {
  int code = err::None;
  std::string text;
  int driverCode = 0;       // meaningful for code 90
  std::string driverText;   // meaningful for code 90

  bool ok() const { return code == err::None; }
  static Status success() { return {}; }
  static Status failure(int code, std::string text) { return {code, std::move(text), 0, {}}; }
  static Status driver(int driverCode, std::string driverText) {
    return {err::DriverError, "Driver Error", driverCode, std::move(driverText)};
  }
};

// The current error of the runtime on the calling runtime thread: the result of
// the last file, queue, text-file or conversation operation made on it.
const Status& lastError();
namespace detail {
// How many threads' current error is not success. While none is, setting a
// success has nothing to write and nothing to look up.
inline int errorsNotClear = 0;
inline bool isSuccess(const Status& s) {
  return s.code == err::None && s.driverCode == 0 && s.text.empty() && s.driverText.empty();
}
void storeLastError(const Status& s);
}  // namespace detail
inline void setLastError(const Status& s) {
  if (detail::errorsNotClear == 0 && detail::isSuccess(s)) return;
  detail::storeLastError(s);
}
// Sets the thread's current error to s and hands s back, so operations can end
// with `return report(s);`.
inline const Status& report(const Status& s) {
  setLastError(s);
  return s;
}
// report(Status::success()) for an operation that hands its status back by
// value: the success is made where it is handed back, not copied there.
inline Status reportSuccess() {
  if (detail::errorsNotClear != 0) [[unlikely]] detail::storeLastError(Status{});
  return {};
}

}  // namespace rt
