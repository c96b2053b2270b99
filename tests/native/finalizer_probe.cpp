// A Node-API module that reports the addon's Node-API version and counts the
// finalizers of its objects: the tests ask it whether the Node.js they run on
// finalizes dropped objects inside a synchronous loop, as the addon relies on.
//   wrap()       a new object that holds a native block of 64 KiB, reported as external memory
//   finalized()  how many such objects have been finalized so far
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "napi_host.h"

namespace {

constexpr std::int64_t kBlockBytes = 64 * 1024;
std::atomic<std::uint32_t> finalized_count{0};

void finalize_block(napi_env env, void* block, void*) {
  std::free(block);
  std::int64_t total = 0;
  napi_adjust_external_memory(env, -kBlockBytes, &total);
  finalized_count.fetch_add(1, std::memory_order_relaxed);
}

napi_value wrap(napi_env env, napi_callback_info) {
  napi_value object = nullptr;
  void* block = std::calloc(1, kBlockBytes);
  std::int64_t total = 0;
  if (block == nullptr || napi_create_object(env, &object) != napi_ok ||
      napi_wrap(env, object, block, finalize_block, nullptr, nullptr) != napi_ok) {
    std::abort();
  }
  napi_adjust_external_memory(env, kBlockBytes, &total);
  return object;
}

napi_value finalized(napi_env env, napi_callback_info) {
  napi_value count = nullptr;
  napi_create_uint32(env, finalized_count.load(std::memory_order_relaxed), &count);
  return count;
}

}  // namespace

extern "C" NAPI_MODULE_EXPORT std::int32_t node_api_module_get_api_version_v1() {
  return pavona::addon::kModuleApiVersion;
}

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  struct Export {
    const char* name;
    napi_callback function;
  };
  for (const Export& entry : {Export{"wrap", wrap}, Export{"finalized", finalized}}) {
    napi_value value = nullptr;
    if (napi_create_function(env, entry.name, NAPI_AUTO_LENGTH, entry.function, nullptr, &value) != napi_ok ||
        napi_set_named_property(env, exports, entry.name, value) != napi_ok) {
      std::abort();
    }
  }
  return exports;
}
