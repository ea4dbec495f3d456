// The result of every runtime operation: an error code and its text, and for
// code 90 the driver's own code and text. Failures are values, never exceptions.
#pragma once
#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/hot_state.h"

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

// The text of a status. A success has none, so it is a single pointer that is
// null until a failure gives it words; it reads as a std::string.
class StatusText {
 public:
  StatusText() = default;
  StatusText(std::string text) { if (!text.empty()) p_ = made(std::move(text)); }
  StatusText(const char* text) : StatusText(std::string(text)) {}
  StatusText(const StatusText& o) : p_(o.p_ ? made(*o.p_) : nullptr) {}
  StatusText(StatusText&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  StatusText& operator=(const StatusText& o) {
    if (this != &o) *this = StatusText(o);
    return *this;
  }
  StatusText& operator=(StatusText&& o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~StatusText() {
    if (p_) [[unlikely]] drop(p_);
  }

  const std::string& str() const { return p_ ? *p_ : none(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return !p_; }
  std::size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  std::size_t find(std::string_view what, std::size_t from = 0) const { return str().find(what, from); }
  std::size_t find(char what, std::size_t from = 0) const { return str().find(what, from); }
  std::size_t rfind(std::string_view what, std::size_t from = std::string::npos) const { return str().rfind(what, from); }
  StatusText& operator+=(std::string_view more) { return *this = StatusText(str() + std::string(more)); }

  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  friend bool operator==(const StatusText& a, const T& b) {
    return std::string_view(a.str()) == std::string_view(b);
  }
  friend bool operator==(const StatusText& a, const StatusText& b) { return a.str() == b.str(); }
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  friend std::string operator+(const StatusText& a, const T& b) {
    return a.str() + std::string(std::string_view(b));
  }
  template <class T>
    requires std::convertible_to<const T&, std::string_view>
  friend std::string operator+(const T& a, const StatusText& b) {
    return std::string(std::string_view(a)) + b.str();
  }
  friend std::string operator+(const StatusText& a, const StatusText& b) { return a.str() + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const StatusText& t);

 private:
  static std::string* made(std::string text);
  static void drop(std::string* text);
  static const std::string& none();
  std::string* p_ = nullptr;
};

// 24 bytes: a success is two zero codes and two null texts.
struct Status {
  int code = err::None;
  int driverCode = 0;       // meaningful for code 90
  StatusText text;
  StatusText driverText;    // meaningful for code 90

  Status() = default;
  Status(int code, StatusText text, int driverCode = 0, StatusText driverText = {})
      : code(code), driverCode(driverCode), text(std::move(text)), driverText(std::move(driverText)) {}

  bool ok() const { return code == err::None; }
  static Status success() { return {}; }
  static Status failure(int code, std::string text) { return {code, std::move(text)}; }
  static Status driver(int driverCode, std::string driverText) {
    return {err::DriverError, "Driver Error", driverCode, std::move(driverText)};
  }
};

// The current error of the runtime on the calling runtime thread: the result of
// the last file, queue, text-file or conversation operation made on it.
const Status& lastError();
namespace detail {
// While no thread's current error is other than success (hot.errorsNotClear),
// setting a success has nothing to write and nothing to look up.
inline bool isSuccess(const Status& s) {
  return s.code == err::None && s.driverCode == 0 && s.text.empty() && s.driverText.empty();
}
void storeLastError(const Status& s);
}  // namespace detail
inline void setLastError(const Status& s) {
  if (detail::hot.errorsNotClear == 0 && detail::isSuccess(s)) return;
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
  if (detail::hot.errorsNotClear != 0) [[unlikely]] detail::storeLastError(Status{});
  return {};
}

}  // namespace rt
