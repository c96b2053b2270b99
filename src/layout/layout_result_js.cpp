// Writing a LayoutResult object for getLayout.
#include <array>
#include <string>

#include "pavona_layout/addon.h"

namespace pavona::addon {

// Works in two passes: the twelve floats become JavaScript numbers held in property descriptors,
// then a single call defines them all on a fresh object. The first Node-API call that fails ends
// the work with its status, so a half-filled object is never returned.
CallResult<napi_value> write_layout_result(napi_env env, const layout::LayoutResult& result) {
  // Names and values pair by position: kNames[4], paddingTop, takes values[4], padding_top. An
  // entry added or moved in one list must change in the other too.
  static constexpr std::array<const char*, 12> kNames{
      "x",           "y",         "width",       "height",       "paddingTop", "paddingRight", "paddingBottom",
      "paddingLeft", "borderTop", "borderRight", "borderBottom", "borderLeft"};
  const std::array<float, 12> values{result.x,
                                     result.y,
                                     result.width,
                                     result.height,
                                     result.padding_top,
                                     result.padding_right,
                                     result.padding_bottom,
                                     result.padding_left,
                                     result.border_top,
                                     result.border_right,
                                     result.border_bottom,
                                     result.border_left};
  std::array<napi_property_descriptor, 12> properties{};
  for (std::size_t i = 0; i < properties.size(); ++i) {
    napi_value number = nullptr;
    const napi_status status = napi_create_double(env, static_cast<double>(values[i]), &number);
    if (status != napi_ok) {
      return fail(host_failure(status, "Failed to convert " + std::string(kDoublePhrase) + " into napi value"));
    }
    // The default attributes make the property writable, enumerable and configurable, as plain
    // assignment would; the null callbacks keep it a data property.
    properties[i] = {kNames[i], nullptr, nullptr, nullptr, nullptr, number, napi_default_jsproperty, nullptr};
  }
  napi_value object = nullptr;
  napi_status status = napi_create_object(env, &object);
  if (status != napi_ok) return fail(host_failure(status, "Failed to create object"));
  status = napi_define_properties(env, object, properties.size(), properties.data());
  if (status != napi_ok) return fail(host_failure(status, "Failed to define properties"));
  return object;
}

}  // namespace pavona::addon
