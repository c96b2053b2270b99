// How the addon meets the host process: the Node-API version it asks for, and
// how its Node-API functions reach the host.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>

namespace pavona::addon {

// The Node-API version the module reports (node_api_module_get_api_version_v1).
// Node.js runs every finalizer of a module that reports the experimental
// version inside the garbage collection that finds its object dead, which
// would free a dropped tree even in a loop that never yields; but Node.js 20
// to 24 (seen on 20 and 22 on x64, and on 24 on arm64) then stop the process
// ("Check failed: AllowJavascriptExecution::IsAllowed") when that collection
// happens while an exception thrown by a call of the module is on its way out
// to JavaScript. So the module reports Node-API 8, whose finalizers run on a
// later turn of the event loop. The build defines NAPI_VERSION
// (PAVONA_NODE_API_VERSION in CMakeLists.txt): the headers offer what that
// version has, and the module reports it.
inline constexpr std::int32_t kModuleApiVersion = NAPI_VERSION;

#ifdef _WIN32
// A Windows DLL cannot leave symbols for the executable that loads it to resolve, so napi_win.cpp defines
// every Node-API function the addon calls as a forwarder through a table that this fills from the host
// process by name. Must run before any other Node-API call: first thing in napi_register_module_v1. Fills the
// table once per process; when the host lacks a function, writes "Node-API symbol {name} has not been loaded"
// to standard error and stops the process.
void bind_node_api_to_host();
#else
// The dynamic linker binds the Node-API functions to the host when Node.js loads the addon (and emnapi's
// runtime when it instantiates the WebAssembly build).
inline void bind_node_api_to_host() {}
#endif

// The buffer of the layout result maker: `size` bytes that the addon writes at *bytes and typed arrays made
// over *buffer from *offset on read. False when it cannot be made.
bool create_result_buffer(napi_env env, std::size_t size, void** bytes, napi_value* buffer, std::size_t* offset);

#if defined(__wasm__)
// Under emnapi the bytes that napi_create_arraybuffer hands the addon are a copy, in linear memory, of the
// ArrayBuffer that JavaScript sees. The pre-reader's buffer is therefore kept (keep_shared_buffer) and copied
// in after the pre-reader has written it: a getter that it runs may call into the module, whose memory may
// grow meanwhile. The result maker runs no other JavaScript: its buffer is a view of linear memory itself,
// which a growth of memory detaches, so it is made again when memory has grown since (napi_wasm.cpp).
napi_ref keep_shared_buffer(napi_env env, napi_value buffer);
void copy_shared_bytes_from_javascript(napi_env env, napi_ref buffer, std::size_t bytes);
bool result_buffer_outdated();

// emnapi gives a module instance one environment: its instance data is kept beside the module too, and read
// without a Node-API call.
void keep_instance_data(void* data);
void* kept_instance_data();
#else
// Node.js hands the addon the ArrayBuffer's own bytes: nothing to keep or copy, and nothing goes stale.
inline napi_ref keep_shared_buffer(napi_env, napi_value) { return nullptr; }
inline void copy_shared_bytes_from_javascript(napi_env, napi_ref, std::size_t) {}
inline bool result_buffer_outdated() { return false; }
inline bool create_result_buffer(napi_env env, std::size_t size, void** bytes, napi_value* buffer,
                                 std::size_t* offset) {
  *offset = 0;
  return napi_create_arraybuffer(env, size, bytes, buffer) == napi_ok;
}

// One module serves every environment of the process (the main thread's and each worker's).
inline void keep_instance_data(void*) {}
inline void* kept_instance_data() { return nullptr; }
#endif

}  // namespace pavona::addon
