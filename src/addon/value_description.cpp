// How conversion messages show a value that is not a string, through the
// host's own conversions: its type, and its number, its JSON text or its
// function name.
#include <array>
#include <string>

#include "addon.h"

namespace pavona::addon {
namespace {

CallResult<std::string> coerced_text(napi_env env, napi_value value) {
  napi_value string = nullptr;
  const napi_status status = napi_coerce_to_string(env, value, &string);
  if (status != napi_ok) return fail(host_failure(status, ""));
  return utf8_of(env, string);
}

// A stringify function of the global JSON applied through the environment's
// function, which catches in JavaScript what the value's toJSON throws and
// hands it back in an array: a call of it that still fails was cut short by
// a termination (or ran out of stack on entry), whose exception stays
// pending for the caller instead of being taken, which would end the
// termination on some Node.js versions.
CallResult<napi_value> guarded_stringify(napi_env env, napi_value guarded, napi_value json, napi_value stringify,
                                         napi_value object) {
  const std::array<napi_value, 3> arguments{json, stringify, object};
  napi_value text = nullptr;
  napi_status status = napi_call_function(env, json, guarded, arguments.size(), arguments.data(), &text);
  if (status == napi_pending_exception) return fail(host_failure(napi_pending_exception, ""));
  if (status != napi_ok) return fail(host_failure(status, "Call Function failed"));
  // JSON.stringify gives a string or undefined, never an object.
  napi_valuetype type = napi_undefined;
  status = napi_typeof(env, text, &type);
  if (status != napi_ok) return fail(host_failure(status, ""));
  if (type == napi_object) {
    napi_value exception = nullptr;
    status = napi_get_element(env, text, 0, &exception);
    if (status != napi_ok) return fail(host_failure(status, ""));
    return fail(capture_exception(env, exception));
  }
  return text;
}

// The global JSON.stringify of an object, as text.
CallResult<std::string> json_text(napi_env env, napi_value object) {
  napi_value global = nullptr;
  napi_status status = napi_get_global(env, &global);
  if (status != napi_ok) return fail(host_failure(status, "Get global object from Env failed"));
  napi_value json = nullptr;
  status = napi_get_named_property(env, global, "JSON", &json);
  if (status != napi_ok) return fail(host_failure(status, "Failed to get property with field `JSON`"));
  napi_value stringify = nullptr;
  status = napi_get_named_property(env, json, "stringify", &stringify);
  if (status != napi_ok) return fail(host_failure(status, "Failed to get property with field `stringify`"));
  const EnvironmentData* data = environment_data(env);
  napi_value guarded = nullptr;
  napi_valuetype type = napi_undefined;
  const bool use_guard = data != nullptr && data->json_text_of != nullptr &&
                         napi_typeof(env, stringify, &type) == napi_ok && type == napi_function &&
                         napi_get_reference_value(env, data->json_text_of, &guarded) == napi_ok && guarded != nullptr;
  PAVONA_TRY(const napi_value text, use_guard ? guarded_stringify(env, guarded, json, stringify, object)
                                              : call_function(env, json, stringify, 1, &object));
  // JSON.stringify gives undefined for values such as { toJSON() {} }: show that as text.
  return coerced_text(env, text);
}

CallResult<std::string> function_name(napi_env env, napi_value function) {
  napi_value name = nullptr;
  const napi_status status = napi_get_named_property(env, function, "name", &name);
  if (status != napi_ok) return fail(host_failure(status, "Get function name failed"));
  auto text = utf8_of(env, name);
  if (!text) return fail(ErrorRecord(text.error().status(), "Get function name failed"));
  return text.value().empty() ? std::string("anonymous") : std::move(text.value());
}

}  // namespace

CallResult<std::string> description_of(napi_env env, napi_value value) {
  napi_valuetype type;
  const napi_status status = napi_typeof(env, value, &type);
  if (status != napi_ok) return fail(host_failure(status, ""));
  const std::string type_name(value_type_name(type));
  switch (type) {
    case napi_boolean:
    case napi_number: {
      PAVONA_TRY(const std::string text, coerced_text(env, value));
      return type_name + " " + text + " ";
    }
    case napi_object: {
      PAVONA_TRY(const std::string text, json_text(env, value));
      return "Object " + text;
    }
    case napi_function: {
      PAVONA_TRY(const std::string name, function_name(env, value));
      return "function " + name + "(..) ";
    }
    default:
      return type_name;
  }
}

}  // namespace pavona::addon
