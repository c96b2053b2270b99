// Module entry (placeholder until the binding lands).
#include <node_api.h>

#include "napi_host.h"

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env, napi_value exports) {
  pavona::addon::bind_node_api_to_host();
  return exports;
}
