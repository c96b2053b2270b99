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

// One heap block per record: a failure is rare, and a record of the size of a
// pointer keeps every CallResult small, which matters most on the paths that
// call back into JavaScript (a style getter), where each byte of native stack
// that the call frames hold is taken from the script's own stack.
class ErrorRecord {
 public:
  ErrorRecord(CallStatus status, std::string reason)
      : content_(std::make_unique<Content>(Content{std::move(reason), nullptr, {}, status})) {}
  ErrorRecord(CapturedException exception, std::string reason, std::unique_ptr<ErrorRecord> cause)
      : content_(std::make_unique<Content>(
            Content{std::move(reason), std::move(cause), exception, CallStatus::GenericFailure})) {}

  ErrorRecord(ErrorRecord&& other) noexcept = default;
  ErrorRecord& operator=(ErrorRecord&& other) noexcept {
    if (this != &other) {
      release_exception();
      content_ = std::move(other.content_);
    }
    return *this;
  }
  ErrorRecord(const ErrorRecord&) = delete;
  ErrorRecord& operator=(const ErrorRecord&) = delete;
  // Releasing a record releases its captured exception, then its cause.
  ~ErrorRecord() { release_exception(); }

  CallStatus status() const { return content_->status; }
  const std::string& reason() const { return content_->reason; }
  const ErrorRecord* cause() const { return content_->cause.get(); }
  bool holds_exception() const { return content_->exception.held(); }

  // Style readers name the field that failed: "... on Edges.top on LayoutStyle.margin".
  ErrorRecord&& with_suffix(std::string_view suffix) && {
    content_->reason.append(suffix);
    return std::move(*this);
  }

  // The binding takes these out when it turns the record into a JavaScript value.
  CapturedException take_exception() { return std::exchange(content_->exception, {}); }
  std::unique_ptr<ErrorRecord> take_cause() { return std::move(content_->cause); }

 private:
  struct Content {
    std::string reason;
    std::unique_ptr<ErrorRecord> cause;
    CapturedException exception;
    CallStatus status;
  };

  void release_exception() {
    if (!content_ || !content_->exception.held()) return;
    const CapturedException exception = std::exchange(content_->exception, {});
    exception.release(exception.env, exception.reference);
  }

  std::unique_ptr<Content> content_;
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
