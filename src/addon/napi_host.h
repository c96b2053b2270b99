// How the addon meets the host process: the Node-API version it asks for, and
// how its Node-API functions reach the host.
#pragma once

#include <node_api.h>

#include <cstdint>

#ifndef _WIN32
// Resolved by the dynamic linker to the host's function where it has one, else null.
extern "C" __attribute__((weak)) void node_api_set_prototype();
#endif

namespace pavona::addon {

// Whether the host runs a finalizer inside garbage collection safely. Node.js
// runs every finalizer of a module that reports the experimental Node-API
// version inside the garbage collection that finds its object dead, instead of
// on a later turn of the event loop. Node.js 20 and 22 do that even while an
// exception that a call of the module raised is on its way out to JavaScript,
// and then stop the process ("Check failed: AllowJavascriptExecution::
// IsAllowed"); Node.js 24 and later do not. node_api_set_prototype is a
// Node-API function that only those later hosts export, so its presence tells
// them apart.
#ifdef _WIN32
bool host_finalizes_safely_during_gc();  // napi_win.cpp: looked up in the host process by name
#else
inline bool host_finalizes_safely_during_gc() { return &::node_api_set_prototype != nullptr; }
#endif

// The Node-API version the module reports (node_api_module_get_api_version_v1):
// the experimental version where the host finalizes safely during garbage
// collection, so that a loop that builds and drops trees without yielding
// gives their memory back as it goes; else Node-API 8, whose finalizers run on
// a later turn of the event loop. A finalizer run from the collector may make
// only the calls that leave the JavaScript heap alone. The functions the addon
// calls are those of Node-API 8 either way.
inline std::int32_t module_api_version() { return host_finalizes_safely_during_gc() ? NAPI_VERSION_EXPERIMENTAL : 8; }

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
