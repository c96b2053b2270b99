// run_with_stack in WebAssembly, which has no threads: the task runs on the
// caller's stack. Its machine stack is the one JavaScript runs on, and a
// layout that ran out of it would be cut off half done, so the host checks
// first that the stack holds that much more (the loader's stack probe,
// lib/wasm/instance.js, which throws JavaScript's RangeError of a stack
// overflow out of the module when it does not, before anything has
// changed); the C stack (linear memory, sized by the link for
// kMaxLayoutDepth levels) is checked here.
#if defined(__wasm__)

#include <cstdint>

#include "engine/runtime/deep_stack.h"

extern "C" {
// Returns when the host's stack has room for a further `bytes` of calls; the
// host throws out of the module otherwise.
__attribute__((import_module("pavona"), import_name("ensure_stack"))) void pavona_ensure_stack(std::size_t bytes);
}

namespace pavona::engine {

bool run_with_stack(std::size_t stack_bytes, void (*task)(void*), void* data) {
  // The C stack lies first in linear memory (the link's --stack-first) and grows down to address 0.
  unsigned char here = 0;
  if (reinterpret_cast<std::uintptr_t>(&here) < stack_bytes) return false;
  pavona_ensure_stack(stack_bytes);
  task(data);
  return true;
}

}  // namespace pavona::engine

#endif  // defined(__wasm__)
