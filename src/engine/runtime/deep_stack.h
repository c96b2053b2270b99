// Running a piece of work on a stack of a chosen size.
#pragma once

#include <cstddef>

namespace pavona::engine {

// Runs task(data) on a new thread whose stack holds at least stack_bytes and
// waits until it has finished. False, without running the task, when the
// system cannot start such a thread.
bool run_with_stack(std::size_t stack_bytes, void (*task)(void*), void* data);

}  // namespace pavona::engine
