// Windows: the Node-API functions of the addon, taken from the host process by name.
//
// No import library of Node is linked. Every napi_* function that the addon calls is defined here as a
// forwarder through a table of function pointers, which bind_node_api_to_host() fills from the host
// executable with GetProcAddress when the module registers. A napi_* call elsewhere in the addon whose name
// is missing from PAVONA_NODE_API_FUNCTIONS is an undefined reference when the addon links.
#include <node_api.h>
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "napi_host.h"

// Each Node-API function the addon calls, with its number of parameters.
#define PAVONA_NODE_API_FUNCTIONS(X)      \
  X(napi_adjust_external_memory, 3)       \
  X(napi_call_function, 6)                \
  X(napi_check_object_type_tag, 4)        \
  X(napi_close_handle_scope, 2)           \
  X(napi_coerce_to_string, 3)             \
  X(napi_create_array_with_length, 3)     \
  X(napi_create_arraybuffer, 4)           \
  X(napi_create_double, 3)                \
  X(napi_create_error, 4)                 \
  X(napi_create_function, 6)              \
  X(napi_create_object, 2)                \
  X(napi_create_reference, 4)             \
  X(napi_create_string_utf8, 4)           \
  X(napi_create_typedarray, 6)            \
  X(napi_create_uint32, 3)                \
  X(napi_define_class, 8)                 \
  X(napi_define_properties, 4)            \
  X(napi_delete_reference, 2)             \
  X(napi_get_and_clear_last_exception, 2) \
  X(napi_get_cb_info, 6)                  \
  X(napi_get_element, 4)                  \
  X(napi_get_global, 2)                   \
  X(napi_get_instance_data, 2)            \
  X(napi_get_named_property, 4)           \
  X(napi_get_new_target, 3)               \
  X(napi_get_property, 4)                 \
  X(napi_get_reference_value, 3)          \
  X(napi_get_undefined, 2)                \
  X(napi_get_value_double, 3)             \
  X(napi_get_value_string_utf8, 5)        \
  X(napi_get_value_uint32, 3)             \
  X(napi_is_error, 3)                     \
  X(napi_is_exception_pending, 2)         \
  X(napi_new_instance, 5)                 \
  X(napi_open_handle_scope, 2)            \
  X(napi_reference_unref, 3)              \
  X(napi_run_script, 3)                   \
  X(napi_set_element, 4)                  \
  X(napi_set_instance_data, 4)            \
  X(napi_set_named_property, 4)           \
  X(napi_strict_equals, 4)                \
  X(napi_throw, 2)                        \
  X(napi_type_tag_object, 3)              \
  X(napi_typeof, 3)                       \
  X(napi_unwrap, 3)                       \
  X(napi_wrap, 6)                         \
  PAVONA_NODE_API_TEST_FUNCTIONS(X)

#ifdef PAVONA_NODE_API_ABSENT_TEST
// A function that no host exports: the build that tests the report of a missing function asks for it.
extern "C" napi_status NAPI_CDECL node_api_pavona_absent_for_test(napi_env env);
#define PAVONA_NODE_API_TEST_FUNCTIONS(X) X(node_api_pavona_absent_for_test, 1)
#else
#define PAVONA_NODE_API_TEST_FUNCTIONS(X)
#endif

namespace {

template <typename Function>
struct Signature;

template <typename R, typename... Params>
struct Signature<R (*)(Params...)> {
  using Result = R;
  template <std::size_t I>
  using Param = std::tuple_element_t<I, std::tuple<Params...>>;
};

template <typename Function>
using ResultOf = typename Signature<Function>::Result;
template <typename Function, std::size_t I>
using ParamOf = typename Signature<Function>::template Param<I>;

// The host's functions, filled once per process by bind_node_api_to_host().
struct HostNodeApi {
#define PAVONA_TABLE_ENTRY(name, arity) decltype(&::name) name = nullptr;
  PAVONA_NODE_API_FUNCTIONS(PAVONA_TABLE_ENTRY)
#undef PAVONA_TABLE_ENTRY
};

HostNodeApi host_node_api;

void report_not_loaded(const char* name) {
  std::fprintf(stderr, "Node-API symbol %s has not been loaded\n", name);
  std::fflush(stderr);
}

template <typename Function>
Function loaded(Function function, const char* name) {
  if (function == nullptr) {
    report_not_loaded(name);
    std::abort();
  }
  return function;
}

template <typename Function>
bool resolve(HMODULE host, const char* name, Function& slot) {
  // FARPROC -> void (*)() -> the function's own type: the middle step keeps -Wcast-function-type quiet.
  slot = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(host, name)));
  if (slot == nullptr) report_not_loaded(name);
  return slot != nullptr;
}

bool resolve_all() {
  const HMODULE host = GetModuleHandleW(nullptr);
  bool complete = true;
#define PAVONA_RESOLVE(name, arity) complete = resolve(host, #name, host_node_api.name) && complete;
  PAVONA_NODE_API_FUNCTIONS(PAVONA_RESOLVE)
#undef PAVONA_RESOLVE
  return complete;
}

}  // namespace

void pavona::addon::bind_node_api_to_host() {
  // A function-local static: the first registration in the process fills the table, later ones (workers)
  // wait for it and then find it filled.
  static const bool complete = resolve_all();
  if (!complete) std::abort();
}

// Parameter lists of the forwarders, typed from the declarations in node_api.h.
#define PAVONA_PARAMS_1(F) ParamOf<F, 0> a0
#define PAVONA_PARAMS_2(F) PAVONA_PARAMS_1(F), ParamOf<F, 1> a1
#define PAVONA_PARAMS_3(F) PAVONA_PARAMS_2(F), ParamOf<F, 2> a2
#define PAVONA_PARAMS_4(F) PAVONA_PARAMS_3(F), ParamOf<F, 3> a3
#define PAVONA_PARAMS_5(F) PAVONA_PARAMS_4(F), ParamOf<F, 4> a4
#define PAVONA_PARAMS_6(F) PAVONA_PARAMS_5(F), ParamOf<F, 5> a5
#define PAVONA_PARAMS_7(F) PAVONA_PARAMS_6(F), ParamOf<F, 6> a6
#define PAVONA_PARAMS_8(F) PAVONA_PARAMS_7(F), ParamOf<F, 7> a7
#define PAVONA_ARGS_1 a0
#define PAVONA_ARGS_2 PAVONA_ARGS_1, a1
#define PAVONA_ARGS_3 PAVONA_ARGS_2, a2
#define PAVONA_ARGS_4 PAVONA_ARGS_3, a3
#define PAVONA_ARGS_5 PAVONA_ARGS_4, a4
#define PAVONA_ARGS_6 PAVONA_ARGS_5, a5
#define PAVONA_ARGS_7 PAVONA_ARGS_6, a6
#define PAVONA_ARGS_8 PAVONA_ARGS_7, a7

#define PAVONA_FORWARDER(name, arity)                                                                \
  extern "C" ResultOf<decltype(&::name)> NAPI_CDECL name(PAVONA_PARAMS_##arity(decltype(&::name))) { \
    return loaded(host_node_api.name, #name)(PAVONA_ARGS_##arity);                                   \
  }
PAVONA_NODE_API_FUNCTIONS(PAVONA_FORWARDER)
#undef PAVONA_FORWARDER
