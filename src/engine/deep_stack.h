// Running a piece of work on a stack of a chosen size.
#pragma once

#include <cstddef>

namespace pavona::engine {

// The layout recursion trusts the caller's own stack with this many levels:
// Node.js runs workers on 4 MiB stacks and Windows gives a main thread 1 MiB,
// of which JavaScript and the binding already use a part.
inline constexpr std::size_t kLevelsOnCallerStack = 128;

// Runs task(data) on a new thread whose stack holds at least stack_bytes and
// waits until it has finished. False, without running the task, when the
// system cannot start such a thread.
bool run_with_stack(std::size_t stack_bytes, void (*task)(void*), void* data);

}  // namespace pavona::engine
