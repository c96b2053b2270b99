// How the addon's Node-API functions reach the host process.
#pragma once

namespace pavona::addon {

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
