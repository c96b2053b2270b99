// What differs when the addon runs as WebAssembly under emnapi's Node-API
// (see napi_host.h): the buffers shared with the embedded programs are
// copies on the two sides and are copied across.
#include <emnapi.h>

#include "addon.h"
#include "napi_host.h"

namespace pavona::addon {
namespace {

// Copies the whole of a kept buffer one way; nothing when it was not kept.
void copy_shared_bytes(napi_env env, napi_ref buffer, std::size_t bytes, bool from_javascript) {
  if (buffer == nullptr) return;
  napi_value value = nullptr;
  if (napi_get_reference_value(env, buffer, &value) != napi_ok || value == nullptr ||
      emnapi_sync_memory(env, from_javascript, &value, 0, bytes) != napi_ok) {
    fatal("pavona_layout", "cannot copy a buffer shared with JavaScript");
  }
}

}  // namespace

napi_ref keep_shared_buffer(napi_env env, napi_value buffer) {
  napi_ref reference = nullptr;
  if (napi_create_reference(env, buffer, 1, &reference) != napi_ok) fatal("pavona_layout", "cannot keep a buffer");
  return reference;
}

void copy_shared_bytes_to_javascript(napi_env env, napi_ref buffer, std::size_t bytes) {
  copy_shared_bytes(env, buffer, bytes, false);
}

void copy_shared_bytes_from_javascript(napi_env env, napi_ref buffer, std::size_t bytes) {
  copy_shared_bytes(env, buffer, bytes, true);
}

}  // namespace pavona::addon
