// Writing a LayoutResult object for getLayout.
#include <array>
#include <string>

#include "addon.h"
#include "pavona_layout/embedded_js.h"

namespace pavona::addon {

namespace {

// The object made by the environment's maker from the numbers, or null when
// there is none or it could not run (no JavaScript may run at this moment, or
// the stack is exhausted): the caller then defines the properties itself. The
// maker runs no other JavaScript, so nothing can write the shared numbers
// between here and its reading them.
napi_value made_object(napi_env env, const layout::LayoutResult& result) {
  const EnvironmentData* data = environment_data(env);
  if (data == nullptr || data->layout_result_maker == nullptr) return nullptr;
  for (std::size_t i = 0; i < result.size(); ++i) data->layout_numbers[i] = static_cast<double>(result[i]);
  napi_value maker = nullptr;
  napi_value receiver = nullptr;
  napi_value object = nullptr;
  if (napi_get_reference_value(env, data->layout_result_maker, &maker) != napi_ok || maker == nullptr ||
      napi_get_undefined(env, &receiver) != napi_ok ||
      napi_call_function(env, receiver, maker, 0, nullptr, &object) != napi_ok) {
    clear_pending_exception(env);
    return nullptr;
  }
  return object;
}

}  // namespace

bool create_layout_result_maker(napi_env env, EnvironmentData& data) {
  napi_value buffer = nullptr;
  napi_value numbers = nullptr;
  void* bytes = nullptr;
  const bool shared =
      napi_create_arraybuffer(env, layout::kLayoutFieldCount * sizeof(double), &bytes, &buffer) == napi_ok &&
      napi_create_typedarray(env, napi_float64_array, layout::kLayoutFieldCount, buffer, 0, &numbers) == napi_ok;
  data.layout_result_maker = shared ? make_from_embedded_factory(env, js::kLayoutResultMaker, &numbers, 1) : nullptr;
  if (data.layout_result_maker == nullptr) {
    clear_pending_exception(env);
    return false;
  }
  data.layout_numbers = static_cast<double*>(bytes);
  return true;
}

CallResult<napi_value> write_layout_result(napi_env env, const layout::LayoutResult& result) {
  if (const napi_value made = made_object(env, result)) return made;

  std::array<napi_property_descriptor, layout::kLayoutFieldCount> properties{};
  for (std::size_t i = 0; i < properties.size(); ++i) {
    napi_value number = nullptr;
    const napi_status status = napi_create_double(env, static_cast<double>(result[i]), &number);
    if (status != napi_ok) {
      return fail(host_failure(status, "Failed to convert " + std::string(kDoublePhrase) + " into napi value"));
    }
    properties[i] = {layout::kLayoutFieldNames[i].data(),
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     number,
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
