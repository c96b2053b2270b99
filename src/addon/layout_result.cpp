// Writing a LayoutResult object for getLayout.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "addon.h"
#include "napi_host.h"
#include "pavona_layout/embedded_js.h"

namespace pavona::addon {

namespace {

// The largest whole number that V8 keeps as a small integer on every
// platform (31 bits: builds with compressed pointers have no more).
constexpr float kLargestSmallInteger = 1073741823.0F;

// The maker's buffer: the numbers as doubles, then as 32-bit integers with the mark after them.
constexpr std::size_t kWholeOffset = layout::kLayoutFieldCount * sizeof(double);
constexpr std::size_t kWholeCount = layout::kLayoutFieldCount + 1;
constexpr std::size_t kLayoutNumbersBytes = kWholeOffset + kWholeCount * sizeof(std::int32_t);

// Writes the numbers where the maker reads them (see layout_result_maker.js):
// as whole numbers when each one is a small integer (not -0, NaN, an
// infinity or a huge number), as doubles otherwise.
void write_layout_numbers(const layout::LayoutResult& result, double* numbers, std::int32_t* whole) {
  bool all_whole = true;
  for (std::size_t i = 0; i < result.size(); ++i) {
    const float v = result[i];
    const bool in_range = v >= -kLargestSmallInteger && v <= kLargestSmallInteger;  // false for NaN
    const std::int32_t w = in_range ? static_cast<std::int32_t>(v) : 0;
    whole[i] = w;
    all_whole = all_whole && in_range && static_cast<float>(w) == v && (w != 0 || !std::signbit(v));
  }
  if (!all_whole) {
    for (std::size_t i = 0; i < result.size(); ++i) numbers[i] = static_cast<double>(result[i]);
  }
  whole[layout::kLayoutFieldCount] = all_whole ? 1 : 0;
}

// The object made by the environment's maker from the numbers, or null when
// there is none or it could not run (no JavaScript may run at this moment, or
// the stack is exhausted): the caller then defines the properties itself.
// Fails when execution is ending. The maker runs no other JavaScript, so
// nothing can write the shared numbers between here and its reading them.
CallResult<napi_value> made_object(napi_env env, const layout::LayoutResult& result) {
  EnvironmentData* data = environment_data(env);
  if (data == nullptr || data->layout_result_maker == nullptr) return nullptr;
  if (result_buffer_outdated() && !create_layout_result_maker(env, *data)) return nullptr;
  write_layout_numbers(result, data->layout_numbers, data->layout_whole_numbers);
  napi_value maker = nullptr;
  napi_value object = nullptr;
  // The maker does not look at its receiver: itself will do.
  if (napi_get_reference_value(env, data->layout_result_maker, &maker) != napi_ok || maker == nullptr ||
      napi_call_function(env, maker, maker, 0, nullptr, &object) != napi_ok) {
    napi_value exception = nullptr;
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
      napi_get_and_clear_last_exception(env, &exception);
    }
    if (std::optional<ErrorRecord> ending = termination_of(env, exception)) return fail(std::move(*ending));
    return nullptr;
  }
  return object;
}

}  // namespace

bool create_layout_result_maker(napi_env env, EnvironmentData& data) {
  // Made again when its buffer went stale (napi_host.h), on the same bytes.
  if (data.layout_result_maker != nullptr) napi_delete_reference(env, data.layout_result_maker);
  napi_value buffer = nullptr;
  std::array<napi_value, 2> arrays{};
  void* bytes = data.layout_numbers;
  std::size_t offset = 0;
  const bool shared =
      create_result_buffer(env, kLayoutNumbersBytes, &bytes, &buffer, &offset) &&
      napi_create_typedarray(env, napi_float64_array, layout::kLayoutFieldCount, buffer, offset, &arrays[0]) ==
          napi_ok &&
      napi_create_typedarray(env, napi_int32_array, kWholeCount, buffer, offset + kWholeOffset, &arrays[1]) == napi_ok;
  data.layout_result_maker =
      shared ? make_from_embedded_factory(env, js::kLayoutResultMaker, arrays.data(), arrays.size()) : nullptr;
  if (data.layout_result_maker == nullptr) {
    clear_pending_exception(env);
    return false;
  }
  data.layout_numbers = static_cast<double*>(bytes);
  data.layout_whole_numbers = reinterpret_cast<std::int32_t*>(static_cast<char*>(bytes) + kWholeOffset);
  return true;
}

CallResult<napi_value> write_layout_result(napi_env env, const layout::LayoutResult& result) {
  PAVONA_TRY(const napi_value made, made_object(env, result));
  if (made != nullptr) return made;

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
