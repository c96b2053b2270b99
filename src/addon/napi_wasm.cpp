// What differs when the addon runs as WebAssembly under emnapi's Node-API
// (see napi_host.h): the pre-reader's buffer is a copy on the two sides and
// is copied across, the result maker's is a view of linear memory, the
// instance data is kept here; and linear memory grows in large steps (sbrk
// below).
#include <emnapi.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "addon.h"
#include "napi_host.h"

namespace pavona::addon {
namespace {

// Linear memory's size in pages when the result buffer's view was made.
std::size_t result_buffer_pages = 0;

// The instance data of the module's one environment.
void* instance_data = nullptr;

}  // namespace

napi_ref keep_shared_buffer(napi_env env, napi_value buffer) {
  napi_ref reference = nullptr;
  if (napi_create_reference(env, buffer, 1, &reference) != napi_ok) fatal("pavona_layout", "cannot keep a buffer");
  return reference;
}

void copy_shared_bytes_from_javascript(napi_env env, napi_ref buffer, std::size_t bytes) {
  if (buffer == nullptr) return;
  napi_value value = nullptr;
  if (napi_get_reference_value(env, buffer, &value) != napi_ok || value == nullptr ||
      emnapi_sync_memory(env, true, &value, 0, bytes) != napi_ok) {
    fatal("pavona_layout", "cannot copy a buffer shared with JavaScript");
  }
}

bool create_result_buffer(napi_env env, std::size_t size, void** bytes, napi_value* buffer, std::size_t* offset) {
  // The bytes stay for the environment's life: a view made again later covers the same ones.
  if (*bytes == nullptr) *bytes = std::malloc(size);
  if (*bytes == nullptr) return false;
  napi_value view = nullptr;
  if (emnapi_create_memory_view(env, emnapi_uint8_array, *bytes, size, nullptr, nullptr, &view) != napi_ok ||
      napi_get_typedarray_info(env, view, nullptr, nullptr, nullptr, buffer, offset) != napi_ok) {
    return false;
  }
  result_buffer_pages = __builtin_wasm_memory_size(0);
  return true;
}

bool result_buffer_outdated() { return __builtin_wasm_memory_size(0) != result_buffer_pages; }

void keep_instance_data(void* data) { instance_data = data; }

void* kept_instance_data() { return instance_data; }

}  // namespace pavona::addon

// The C library's allocator takes memory from sbrk, whose own version grows
// linear memory by the 64 KiB it is asked for at a time. V8 runs a garbage
// collection for every growth of a WebAssembly memory, so a tree of a
// thousand nodes cost dozens of collections, and a loop that builds trees
// slowed to a crawl as memory grew. This one grows by a quarter of the memory
// at least (untouched pages take no memory of the system), so growth costs
// O(log n) collections.
extern "C" void* sbrk(std::intptr_t increment) {
  constexpr std::uintptr_t kPage = 65536;
  constexpr std::uintptr_t kMaxPages = 65536;  // 4 GiB: all that wasm32 addresses
  static std::uintptr_t brk = 0;
  const std::uintptr_t pages = __builtin_wasm_memory_size(0);
  const std::uintptr_t end = pages * kPage;
  if (brk == 0) brk = end;
  if (increment <= 0) {
    // The allocator never gives memory back (no trimming); asking for none is asking where the break is.
    if (increment == 0) return reinterpret_cast<void*>(brk);
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  const auto wanted = static_cast<std::uintptr_t>(increment);
  if (wanted > end - brk) {
    const std::uintptr_t needed = (brk + wanted - end + kPage - 1) / kPage;
    std::uintptr_t step = needed > pages / 4 ? needed : pages / 4;
    if (step > kMaxPages - pages) step = kMaxPages - pages;
    if (step < needed ||
        (__builtin_wasm_memory_grow(0, step) == SIZE_MAX && __builtin_wasm_memory_grow(0, needed) == SIZE_MAX)) {
      errno = ENOMEM;
      return reinterpret_cast<void*>(-1);
    }
  }
  const std::uintptr_t old = brk;
  brk += wanted;
  return reinterpret_cast<void*>(old);
}
