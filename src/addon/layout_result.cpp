// Writing a LayoutResult object for getLayout.
#include <array>
#include <string>

#include "addon.h"
#include "pavona_layout/embedded_js.h"

namespace pavona::addon {

namespace {

// Leaves no exception pending.
void clear_pending_exception(napi_env env) {
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value ignored = nullptr;
    napi_get_and_clear_last_exception(env, &ignored);
  }
}

// The object made by the environment's maker, or null when there is none or
// it could not run (no JavaScript may run at this moment, or the stack is
// exhausted): the caller then defines the properties itself.
napi_value made_object(napi_env env, const std::array<napi_value, layout::kLayoutFieldCount>& numbers) {
  const EnvironmentData* data = environment_data(env);
  if (data == nullptr || data->layout_result_maker == nullptr) return nullptr;
  napi_value maker = nullptr;
  napi_value receiver = nullptr;
  napi_value object = nullptr;
  if (napi_get_reference_value(env, data->layout_result_maker, &maker) != napi_ok || maker == nullptr ||
      napi_get_undefined(env, &receiver) != napi_ok ||
      napi_call_function(env, receiver, maker, numbers.size(), numbers.data(), &object) != napi_ok) {
    clear_pending_exception(env);
    return nullptr;
  }
  return object;
}

}  // namespace

napi_ref create_layout_result_maker(napi_env env) {
  napi_value source = nullptr;
  napi_value maker = nullptr;
  napi_ref reference = nullptr;
  if (napi_create_string_utf8(env, js::kLayoutResultMaker.data(), js::kLayoutResultMaker.size(), &source) != napi_ok ||
      napi_run_script(env, source, &maker) != napi_ok || napi_create_reference(env, maker, 1, &reference) != napi_ok) {
    clear_pending_exception(env);
    return nullptr;
  }
  return reference;
}

CallResult<napi_value> write_layout_result(napi_env env, const layout::LayoutResult& result) {
  std::array<napi_value, layout::kLayoutFieldCount> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const napi_status status = napi_create_double(env, static_cast<double>(result[i]), &numbers[i]);
    if (status != napi_ok) {
      return fail(host_failure(status, "Failed to convert " + std::string(kDoublePhrase) + " into napi value"));
    }
  }
  if (const napi_value made = made_object(env, numbers)) return made;

  std::array<napi_property_descriptor, layout::kLayoutFieldCount> properties{};
  for (std::size_t i = 0; i < properties.size(); ++i) {
    properties[i] = {layout::kLayoutFieldNames[i].data(),
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     numbers[i],
                     napi_default_jsproperty,
                     nullptr};
  }
  napi_value object = nullptr;
  napi_status status = napi_create_object(env, &object);
  if (status != napi_ok) return fail(host_failure(status, "Failed to create object"));
  status = napi_define_properties(env, object, properties.size(), properties.data());
  if (status != napi_ok) return fail(host_failure(status, "Failed to define properties"));
  return object;
}

}  // namespace pavona::addon
