// The JavaScript helpers an environment compiles once: each embedded script
// evaluates to a factory, which is called with the buffers it shares with the
// addon and returns the helper.
#include "addon.h"

namespace pavona::addon {

void clear_pending_exception(napi_env env) {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value ignored = nullptr;
    napi_get_and_clear_last_exception(env, &ignored);
  }
}

napi_ref make_from_embedded_factory(napi_env env, std::string_view source, const napi_value* arguments,
                                    std::size_t argument_count) {
  napi_value script = nullptr;
  napi_value factory = nullptr;
  napi_value receiver = nullptr;
  napi_value made = nullptr;
  napi_ref reference = nullptr;
  const bool ok = napi_create_string_utf8(env, source.data(), source.size(), &script) == napi_ok &&
                  napi_run_script(env, script, &factory) == napi_ok && napi_get_undefined(env, &receiver) == napi_ok &&
                  napi_call_function(env, receiver, factory, argument_count, arguments, &made) == napi_ok &&
                  napi_create_reference(env, made, 1, &reference) == napi_ok;
  if (!ok) {
    clear_pending_exception(env);
    return nullptr;
  }
  return reference;
}

}  // namespace pavona::addon
