// The failure value of every operation: an ErrorRecord with a CallStatus and a
// reason, plus a cause and a captured JavaScript exception when one was
// caught. Records are made below the binding too (the tree layer and its
// tests), so nothing here depends on Node-API: a captured exception is an
// opaque reference together with the function that releases it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "pavona_layout/result.h"

namespace pavona {

// The status of a record, numbered as Node-API numbers napi_status; every
// host status from 23 upward is Unknown. Its name becomes the `code` of the
// thrown error.
enum class CallStatus : std::uint8_t {
  Ok,
  InvalidArg,
  ObjectExpected,
  StringExpected,
  NameExpected,
  FunctionExpected,
  NumberExpected,
  BooleanExpected,
  ArrayExpected,
  GenericFailure,
  PendingException,
  Cancelled,
  EscapeCalledTwice,
  HandleScopeMismatch,
  CallbackScopeMismatch,
  QueueFull,
  Closing,
  BigintExpected,
  DateExpected,
  ArrayBufferExpected,
  DetachableArraybufferExpected,
  WouldDeadlock,
  NoExternalBuffersAllowed,
  Unknown,
};

inline constexpr std::array<std::string_view, 24> kCallStatusNames{
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
    "Unknown",
};

constexpr CallStatus call_status_from_host(int host_status) {
  if (host_status < 0 || host_status >= static_cast<int>(CallStatus::Unknown)) return CallStatus::Unknown;
  return static_cast<CallStatus>(host_status);
}

constexpr std::string_view name_of(CallStatus status) { return kCallStatusNames[static_cast<std::size_t>(status)]; }

// A JavaScript value held by a Node-API reference of count 1, in the
// environment that made it. Only the binding creates and reads these.
struct CapturedException {
  void* env = nullptr;
  void* reference = nullptr;
  void (*release)(void* env, void* reference) = nullptr;

  bool held() const { return reference != nullptr; }
};

class ErrorRecord {
 public:
  ErrorRecord(CallStatus status, std::string reason) : reason_(std::move(reason)), status_(status) {}
  ErrorRecord(CapturedException exception, std::string reason, std::unique_ptr<ErrorRecord> cause)
      : reason_(std::move(reason)),
        cause_(std::move(cause)),
        exception_(exception),
        status_(CallStatus::GenericFailure) {}

  ErrorRecord(ErrorRecord&& other) noexcept
      : reason_(std::move(other.reason_)),
        cause_(std::move(other.cause_)),
        exception_(std::exchange(other.exception_, {})),
        status_(other.status_) {}
  ErrorRecord& operator=(ErrorRecord&& other) noexcept {
    if (this != &other) {
      release_exception();
      reason_ = std::move(other.reason_);
      cause_ = std::move(other.cause_);
      exception_ = std::exchange(other.exception_, {});
      status_ = other.status_;
    }
    return *this;
  }
  ErrorRecord(const ErrorRecord&) = delete;
  ErrorRecord& operator=(const ErrorRecord&) = delete;
  // Releasing a record releases its captured exception, then its cause.
  ~ErrorRecord() { release_exception(); }

  CallStatus status() const { return status_; }
  const std::string& reason() const { return reason_; }
  const ErrorRecord* cause() const { return cause_.get(); }
  bool holds_exception() const { return exception_.held(); }

  // Style readers name the field that failed: "... on Edges.top on LayoutStyle.margin".
  ErrorRecord&& with_suffix(std::string_view suffix) && {
    reason_.append(suffix);
    return std::move(*this);
  }

  // The binding takes these out when it turns the record into a JavaScript value.
  CapturedException take_exception() { return std::exchange(exception_, {}); }
  std::unique_ptr<ErrorRecord> take_cause() { return std::move(cause_); }

 private:
  void release_exception() {
    if (exception_.held()) exception_.release(exception_.env, exception_.reference);
    exception_ = {};
  }

  std::string reason_;
  std::unique_ptr<ErrorRecord> cause_;
  CapturedException exception_;
  CallStatus status_;
};

template <typename T>
using CallResult = Result<T, ErrorRecord>;

inline ErrorRecord generic_failure(std::string reason) {
  return ErrorRecord(CallStatus::GenericFailure, std::move(reason));
}

}  // namespace pavona

// Early return of a failed CallResult from a function that returns a CallResult.
//   PAVONA_TRY(const std::uint32_t id, to_uint32(env, value));
//   PAVONA_CHECK(tree.mark_dirty(id));
#define PAVONA_CONCAT_INNER(a, b) a##b
#define PAVONA_CONCAT(a, b) PAVONA_CONCAT_INNER(a, b)
#define PAVONA_TRY(declaration, expression) \
  PAVONA_TRY_INTO(PAVONA_CONCAT(pavona_try_result_, __LINE__), declaration, expression)
#define PAVONA_TRY_INTO(result, declaration, expression)   \
  auto result = (expression);                              \
  if (!result) return ::pavona::fail(result.take_error()); \
  declaration = std::move(result.value())
#define PAVONA_CHECK(expression)                                         \
  do {                                                                   \
    if (auto pavona_check_result = (expression); !pavona_check_result) { \
      return ::pavona::fail(pavona_check_result.take_error());           \
    }                                                                    \
  } while (false)
