// The call frame's steps: finding the native tree, converting arguments and
// results, and turning a record into exactly one JavaScript exception.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "addon.h"

namespace pavona::addon {
namespace {

// The conversion failure of a value that is not a number: "Failed to convert
// napi value String into native type `uint32_t`", with the failing status.
ErrorRecord conversion_failure(napi_env env, napi_value value, napi_status status, std::string_view phrase) {
  napi_valuetype type;
  const napi_status typeof_status = napi_typeof(env, value, &type);
  if (typeof_status != napi_ok) return host_failure(typeof_status, "");
  std::string reason = "Failed to convert napi value ";
  reason.append(value_type_name(type)).append(" into ").append(phrase);
  return host_failure(status, std::move(reason));
}

void release_reference(void* env, void* reference) {
  const auto ref = static_cast<napi_ref>(reference);
  std::uint32_t count = 0;
  if (napi_reference_unref(static_cast<napi_env>(env), ref, &count) != napi_ok) {
    fatal("pavona_layout", "cannot release a captured exception");
  }
  if (count == 0 && napi_delete_reference(static_cast<napi_env>(env), ref) != napi_ok) {
    fatal("pavona_layout", "cannot delete a captured exception");
  }
}

// A captured value sits in a holder object under this name: references of
// Node-API 8 hold objects, functions and symbols only, and a thrown string or
// number (or such a `cause`) must travel as well as an error does.
constexpr const char* kHeldValue = "value";

// Fetches a captured value and releases its reference. Null when execution
// is ending (the host then refuses the property read).
napi_value take_value(napi_env env, CapturedException exception) {
  napi_value holder = nullptr;
  napi_value value = nullptr;
  const bool fetched = napi_get_reference_value(env, static_cast<napi_ref>(exception.reference), &holder) == napi_ok &&
                       holder != nullptr && napi_get_named_property(env, holder, kHeldValue, &value) == napi_ok;
  exception.release(exception.env, exception.reference);
  if (fetched) return value;
  if (!can_run_javascript(env)) return nullptr;
  fatal("pavona_layout", "cannot fetch a captured exception");
}

napi_value make_string(napi_env env, std::string_view text) {
  napi_value value = nullptr;
  napi_create_string_utf8(env, text.data(), text.size(), &value);
  return value;
}

// LIMIT: a reason longer than the longest JavaScript string (a style value
// whose JSON text is near that length, quoted in a conversion message) is
// cut to its first kCutHeadBytes and last kCutTailBytes (which name the
// field), with a note of how much was left out. Cuts fall between UTF-8
// sequences.
constexpr std::size_t kCutHeadBytes = 4096;
constexpr std::size_t kCutTailBytes = 1024;

std::string cut_reason(std::string_view reason) {
  const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(reason[at]) & 0xC0u) == 0x80u; };
  std::size_t head = std::min(kCutHeadBytes, reason.size());
  while (head > 0 && head < reason.size() && continues(head)) --head;
  std::size_t tail = reason.size() - std::min(kCutTailBytes, reason.size() - head);
  while (tail < reason.size() && continues(tail)) ++tail;
  std::string text(reason.substr(0, head));
  text.append(" [... ")
      .append(std::to_string(tail - head))
      .append(" bytes cut: the message is too long for a JavaScript string ...] ")
      .append(reason.substr(tail));
  return text;
}

// A new Error with the status name as its `code`; null when the host made
// none (an exception is then pending, or execution is ending).
napi_value new_error(napi_env env, CallStatus status, std::string_view reason) {
  napi_value message = make_string(env, reason);
  if (message == nullptr) message = make_string(env, cut_reason(reason));
  napi_value error = nullptr;
  if (message != nullptr) napi_create_error(env, make_string(env, name_of(status)), message, &error);
  return error;
}

// The JavaScript value of a record; null when the host made none (see
// new_error). The statuses of the other host calls are ignored.
napi_value value_of(napi_env env, ErrorRecord record) {
  if (record.holds_exception()) {
    const napi_value captured = take_value(env, record.take_exception());
    if (captured == nullptr) return nullptr;
    bool is_error = false;
    napi_is_error(env, captured, &is_error);
    if (is_error) return captured;
  }
  const napi_value error = new_error(env, record.status(), record.reason());
  if (error == nullptr) return nullptr;
  if (std::unique_ptr<ErrorRecord> cause = record.take_cause()) {
    const napi_value cause_value =
        cause->holds_exception() ? take_value(env, cause->take_exception()) : value_of(env, std::move(*cause));
    if (cause_value == nullptr) return nullptr;
    napi_set_named_property(env, error, "cause", cause_value);
  }
  return error;
}

// LIMIT: the chain of causes is followed for at most kMaxCauseDepth
// levels, so a cyclic or endless chain (a getter that makes a new cause
// every time) cannot recurse without end.
constexpr int kMaxCauseDepth = 32;

ErrorRecord capture(napi_env env, napi_value exception, int depth) {
  napi_value holder = nullptr;
  const napi_property_descriptor held{kHeldValue, nullptr, nullptr, nullptr, nullptr, exception, napi_default, nullptr};
  napi_ref reference = nullptr;
  napi_status status = napi_create_object(env, &holder);
  if (status == napi_ok) status = napi_define_properties(env, holder, 1, &held);
  if (status == napi_ok) status = napi_create_reference(env, holder, 1, &reference);
  if (status != napi_ok) return host_failure(status, "Create Error reference failed");
  const CapturedException captured{env, reference, release_reference};

  std::string reason;
  napi_value text = nullptr;
  if (napi_coerce_to_string(env, exception, &text) == napi_ok) {
    if (auto read = utf8_of(env, text)) reason = std::move(read.value());
  }

  std::unique_ptr<ErrorRecord> cause;
  napi_valuetype type;
  napi_value cause_value = nullptr;
  napi_valuetype cause_type;
  if (depth < kMaxCauseDepth && napi_typeof(env, exception, &type) == napi_ok && type == napi_object &&
      napi_get_named_property(env, exception, "cause", &cause_value) == napi_ok &&
      napi_typeof(env, cause_value, &cause_type) == napi_ok && cause_type != napi_undefined &&
      cause_type != napi_null) {
    cause = std::make_unique<ErrorRecord>(capture(env, cause_value, depth + 1));
  }
  return ErrorRecord(captured, std::move(reason), std::move(cause));
}

}  // namespace

std::string_view value_type_name(napi_valuetype type) {
  switch (type) {
    case napi_undefined:
      return "Undefined";
    case napi_null:
      return "Null";
    case napi_boolean:
      return "Boolean";
    case napi_number:
      return "Number";
    case napi_string:
      return "String";
    case napi_symbol:
      return "Symbol";
    case napi_object:
      return "Object";
    case napi_function:
      return "Function";
    case napi_external:
      return "External";
    default:
      return "Unknown";
  }
}

namespace {

// The tree of the receiver that find_tree accepted last, when this is it: a
// weak reference gives the object back only while it lives, and an object
// keeps its tag and its wrap for life.
tree::LayoutTree* remembered_tree(const EnvironmentData* data, napi_env env, napi_value receiver) {
  if (data == nullptr || data->last_receiver == nullptr) return nullptr;
  napi_value last = nullptr;
  bool same = false;
  if (napi_get_reference_value(env, data->last_receiver, &last) != napi_ok || last == nullptr) return nullptr;
  if (napi_strict_equals(env, last, receiver, &same) != napi_ok || !same) return nullptr;
  return data->last_tree;
}

void remember_tree(EnvironmentData* data, napi_env env, napi_value receiver, tree::LayoutTree* tree) {
  if (data == nullptr) return;
  if (data->last_receiver != nullptr) {
    napi_delete_reference(env, data->last_receiver);
    data->last_receiver = nullptr;
  }
  if (napi_create_reference(env, receiver, 0, &data->last_receiver) != napi_ok) {
    data->last_receiver = nullptr;
    return;
  }
  data->last_tree = tree;
}

}  // namespace

CallResult<tree::LayoutTree*> find_tree(napi_env env, napi_value receiver) {
  EnvironmentData* data = environment_data(env);
  if (tree::LayoutTree* remembered = remembered_tree(data, env, receiver)) return remembered;
  static constexpr std::string_view kUnwrapFailure =
      "Failed to unwrap exclusive reference of `LayoutTree` type from napi value";
  // The tag check would convert a primitive receiver to an object (and throw
  // for undefined); refuse those as napi_unwrap does, with InvalidArg.
  napi_valuetype type;
  napi_status status = napi_typeof(env, receiver, &type);
  if (status == napi_ok && type != napi_object && type != napi_function) status = napi_invalid_arg;
  bool tagged = false;
  if (status == napi_ok) status = napi_check_object_type_tag(env, receiver, &kLayoutTreeTag, &tagged);
  if (status == napi_ok && !tagged) status = napi_invalid_arg;  // plain, or wrapped by another addon
  void* native = nullptr;
  if (status == napi_ok) status = napi_unwrap(env, receiver, &native);
  if (status != napi_ok) return fail(host_failure(status, std::string(kUnwrapFailure)));
  // A live instance's entry is listed: only a collected one's can be swept.
  auto* const found = static_cast<TreeSlot*>(native)->tree;
  remember_tree(data, env, receiver, found);
  return found;
}

CallResult<std::string> utf8_of(napi_env env, napi_value string) {
  std::size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, string, nullptr, 0, &length);
  if (status != napi_ok) return fail(host_failure(status, ""));
  std::string text(length + 1, '\0');
  status = napi_get_value_string_utf8(env, string, text.data(), text.size(), &length);
  if (status != napi_ok) return fail(host_failure(status, ""));
  text.resize(length);
  return text;
}

CallResult<std::uint32_t> to_uint32(napi_env env, napi_value value) {
  std::uint32_t result = 0;
  const napi_status status = napi_get_value_uint32(env, value, &result);
  if (status != napi_ok) return fail(conversion_failure(env, value, status, kUint32Phrase));
  return result;
}

CallResult<double> to_double(napi_env env, napi_value value) {
  double result = 0.0;
  const napi_status status = napi_get_value_double(env, value, &result);
  if (status != napi_ok) return fail(conversion_failure(env, value, status, kDoublePhrase));
  return result;
}

CallResult<std::optional<double>> to_optional_double(napi_env env, napi_value value) {
  napi_valuetype type;
  const napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) {
    return fail(host_failure(status, "Failed to convert napi value into " + std::string(kOptionalPhrase)));
  }
  if (type == napi_undefined || type == napi_null) return std::optional<double>();
  PAVONA_TRY(const double number, to_double(env, value));
  return std::optional<double>(number);
}

CallResult<napi_value> undefined_result(napi_env env) {
  napi_value result = nullptr;
  const napi_status status = napi_get_undefined(env, &result);
  if (status != napi_ok) return fail(host_failure(status, "Failed to create napi undefined value"));
  return result;
}

CallResult<napi_value> uint32_result(napi_env env, std::uint32_t value) {
  napi_value result = nullptr;
  const napi_status status = napi_create_uint32(env, value, &result);
  if (status != napi_ok) {
    return fail(host_failure(status, "Failed to convert " + std::string(kUint32Phrase) + " into napi value"));
  }
  return result;
}

void throw_record(napi_env env, ErrorRecord record) {
  if (record.status() == CallStatus::PendingException) return;  // that exception reaches the caller
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok) fatal("pavona_layout", "cannot ask for a pending exception");
  if (pending) {
    napi_value exception = nullptr;
    if (napi_get_and_clear_last_exception(env, &exception) != napi_ok) {
      fatal("pavona_layout", "cannot take the pending exception");
    }
    // A termination that cut a lookup short (a getter, a trap) is here as
    // the host caught it: termination_of leaves it in force. Thrown again as
    // a value, it would be an exception that the script catches and runs on.
    if (termination_of(env, exception)) return;
    napi_throw(env, exception);
    return;
  }
  const napi_value error = value_of(env, std::move(record));
  // Making the value can run JavaScript (a setter of `cause`), which is where
  // a termination may take effect: thrown in its place, the error would let
  // the script run on. Nothing runs between this check and the throw.
  if (!can_run_javascript(env)) return;
  if (error != nullptr && napi_throw(env, error) == napi_ok) return;
  // A worker's termination takes effect at any moment, from another thread.
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return;
  if (!can_run_javascript(env)) return;
  fatal("pavona_layout", "cannot throw an error");
}

ErrorRecord capture_exception(napi_env env, napi_value exception) { return capture(env, exception, 0); }

CallResult<napi_value> call_function(napi_env env, napi_value receiver, napi_value function, std::size_t argc,
                                     const napi_value* argv) {
  napi_value result = nullptr;
  const napi_status status = napi_call_function(env, receiver, function, argc, argv, &result);
  if (status == napi_pending_exception) {
    napi_value exception = nullptr;
    if (napi_get_and_clear_last_exception(env, &exception) != napi_ok) {
      fatal("pavona_layout", "cannot take the pending exception");
    }
    if (std::optional<ErrorRecord> ending = termination_of(env, exception)) return fail(std::move(*ending));
    return fail(capture_exception(env, exception));
  }
  if (status != napi_ok) return fail(host_failure(status, "Call Function failed"));
  return result;
}

namespace {

napi_value do_nothing(napi_env, napi_callback_info) { return nullptr; }

}  // namespace

void create_no_op(napi_env env, EnvironmentData& data) {
  // A script function: V8 lets a native one run on while it terminates. A
  // native one still tells that a worker is stopping, where scripts cannot
  // be compiled.
  static constexpr std::string_view kSource = "(function () {})";
  napi_value source = nullptr;
  napi_value function = nullptr;
  if (napi_create_string_utf8(env, kSource.data(), kSource.size(), &source) != napi_ok ||
      napi_run_script(env, source, &function) != napi_ok) {
    clear_pending_exception(env);
    function = nullptr;
    napi_create_function(env, "", 0, do_nothing, nullptr, &function);
  }
  if (function == nullptr || napi_create_reference(env, function, 1, &data.no_op) != napi_ok) {
    data.no_op = nullptr;
    clear_pending_exception(env);
  }
}

bool can_run_javascript(napi_env env) {
  const EnvironmentData* data = environment_data(env);
  napi_value function = nullptr;
  napi_value receiver = nullptr;
  if (data == nullptr || data->no_op == nullptr || napi_get_reference_value(env, data->no_op, &function) != napi_ok ||
      function == nullptr || napi_get_undefined(env, &receiver) != napi_ok) {
    return true;
  }
  napi_value result = nullptr;
  if (napi_call_function(env, receiver, function, 0, nullptr, &result) == napi_ok) return true;
  // A function that does nothing throws only a full stack's RangeError or,
  // as null or a value of no JavaScript type, the termination that the host
  // caught in it. That one must not stay pending: the host would throw it as
  // a value in the termination's place.
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value exception = nullptr;
    napi_get_and_clear_last_exception(env, &exception);
    napi_valuetype type;
    const napi_status status = napi_typeof(env, exception, &type);
    if (status == napi_ok && type != napi_null && type != napi_undefined) napi_throw(env, exception);
  }
  return false;
}

void create_json_text_of(napi_env env, EnvironmentData& data) {
  static constexpr std::string_view kSource =
      "(function (apply) { return function (json, stringify, value) {"
      " try { return apply(stringify, json, [value]); } catch (thrown) { return [thrown]; } }; })(Reflect.apply)";
  napi_value source = nullptr;
  napi_value function = nullptr;
  if (napi_create_string_utf8(env, kSource.data(), kSource.size(), &source) != napi_ok ||
      napi_run_script(env, source, &function) != napi_ok ||
      napi_create_reference(env, function, 1, &data.json_text_of) != napi_ok) {
    data.json_text_of = nullptr;
    clear_pending_exception(env);
  }
}

std::optional<ErrorRecord> termination_of(napi_env env, napi_value exception) {
  // A termination that the host caught in the call comes back as undefined
  // (the host kept it, and can_run_javascript finds it) or as a value of no
  // JavaScript type, which only thrown again is a termination once more.
  napi_valuetype type;
  const bool untyped = exception != nullptr && napi_typeof(env, exception, &type) != napi_ok;
  if (!untyped && can_run_javascript(env)) return std::nullopt;
  if (untyped) napi_throw(env, exception);
  return host_failure(napi_pending_exception, "");
}

void fatal(std::string_view location, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(location.size()), location.data(),
               static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace pavona::addon
