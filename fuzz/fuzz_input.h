// Decoding fuzzer input: a byte reader that never fails (an exhausted input
// reads as zeros) and the value vocabulary the tree fuzzer draws from.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

// Aborts with a message when an invariant does not hold: libFuzzer and the
// corpus replay both report an abort as a failure and keep the input.
#define FUZZ_CHECK(condition, ...)                                                             \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                                       \
      std::fprintf(stderr, "\n");                                                              \
      std::abort();                                                                            \
    }                                                                                          \
  } while (false)

namespace pavona::fuzz {

// PAVONA_FUZZ_TRACE=1 prints every operation, for reading a failing input.
inline bool tracing() {
  static const bool enabled = std::getenv("PAVONA_FUZZ_TRACE") != nullptr;
  return enabled;
}
#define TRACE(...)                                                    \
  do {                                                                \
    if (::pavona::fuzz::tracing()) std::fprintf(stderr, __VA_ARGS__); \
  } while (false)

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<std::uint32_t>(byte()) << shift;
    return value;
  }
  bool flag() { return (byte() & 1u) != 0; }

  // Mostly the values that break layout arithmetic, sometimes any 32-bit
  // pattern: NaNs with payloads, denormals, the largest finite floats.
  float length() {
    static constexpr float kInf = std::numeric_limits<float>::infinity();
    static constexpr float kValues[] = {
        0.0f,
        -0.0f,
        1.0f,
        10.0f,
        100.0f,
        33.333332f,
        0.5f,
        -1.0f,
        -50.0f,
        1e-45f,
        1e30f,
        -1e30f,
        3.4e38f,
        -3.4e38f,
        kInf,
        -kInf,
        std::numeric_limits<float>::quiet_NaN(),
        250.0f,
        2.5f,
        -2.5f,
        0.25f,
        1e7f,
        16777217.0f,
        7.0f,
        1.0f / 3.0f,
    };
    static constexpr std::size_t kCount = sizeof(kValues) / sizeof(kValues[0]);
    const std::uint8_t selector = byte();
    if (selector >= 0xF0) return std::bit_cast<float>(u32());
    return kValues[selector % kCount];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Equal bit patterns, or both NaN: a recomputation must reproduce every
// number exactly, and a NaN need not keep its payload to count as the same.
inline bool same_number(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace pavona::fuzz
