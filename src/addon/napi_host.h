// How the addon meets the host process: the Node-API version it asks for, and
// how its Node-API functions reach the host.
#pragma once

#include <node_api.h>

#include <cstdint>

namespace pavona::addon {

// The Node-API version the module reports (node_api_module_get_api_version_v1).
// With the experimental version Node.js 20 to 26 run an instance's finalizer
// inside the garbage collection that finds the instance dead, instead of on a
// later turn of the event loop: a loop that builds and drops trees without
// yielding gives their memory back as it goes. A finalizer run from the
// collector may make only the calls that leave the JavaScript heap alone.
// The functions the addon calls are those of Node-API 8.
inline constexpr std::int32_t kModuleApiVersion = NAPI_VERSION_EXPERIMENTAL;

#ifdef _WIN32
// A Windows DLL cannot leave symbols for the executable that loads it to resolve, so napi_win.cpp defines
// every Node-API function the addon calls as a forwarder through a table that this fills from the host
// process by name. Must run before any other Node-API call: first thing in napi_register_module_v1. Fills the
// table once per process; when the host lacks a function, writes "Node-API symbol {name} has not been loaded"
// to standard error and stops the process.
void bind_node_api_to_host();
#else
// The dynamic linker binds the Node-API functions to the host when Node.js loads the addon.
inline void bind_node_api_to_host() {}
#endif

}  // namespace pavona::addon
