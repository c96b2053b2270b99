// The type tag of this build's LayoutTree objects. Builds that may lay a tree
// out differently in memory (another version, build type, sanitizer setting,
// compiler, standard library or target) tag their trees differently, so that
// each refuses the other's trees as it refuses any foreign object; loads of
// one file share the tag and work together.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addon.h"

#ifndef PAVONA_BUILD_CONFIGURATION
#error "the build defines PAVONA_BUILD_CONFIGURATION (version, build type, sanitizers)"
#endif

namespace pavona::addon {
namespace {

#define PAVONA_TEXT_OF(x) #x
#define PAVONA_TEXT(x) PAVONA_TEXT_OF(x)

// What the compiler tells of the build: itself, its standard library, the
// target and the switches that change how types are laid out.
constexpr std::string_view kBuildIdentity = "pavona_layout LayoutTree " PAVONA_BUILD_CONFIGURATION " " __VERSION__
#ifdef __GLIBCXX__
                                            " libstdc++ " PAVONA_TEXT(__GLIBCXX__)
#endif
#ifdef _LIBCPP_VERSION
                                                " libc++ " PAVONA_TEXT(_LIBCPP_VERSION)
#endif
#ifdef _GLIBCXX_DEBUG
                                                    " debug-containers"
#endif
#ifdef _GLIBCXX_ASSERTIONS
                                                    " assertions"
#endif
#ifdef NDEBUG
                                                    " ndebug"
#endif
#ifdef _WIN32
                                                    " windows"
#endif
#if defined(__x86_64__)
                                                    " x86_64"
#elif defined(__aarch64__)
                                            " aarch64"
#endif
    ;

// The sizes of the types a method reads in a tree: a change of any of them
// is a different layout, whatever the version says.
constexpr std::size_t kTypeSizes[] = {
    sizeof(void*),         sizeof(tree::LayoutTree), alignof(tree::LayoutTree),      sizeof(engine::EngineTree),
    sizeof(engine::Style), sizeof(engine::Layout),   sizeof(engine::TextDimensions), sizeof(style::LayoutStyle),
};

// FNV-1a over the identity text and the sizes, from a given offset basis.
constexpr std::uint64_t hash(std::uint64_t basis) {
  constexpr std::uint64_t kPrime = 0x100000001b3ULL;
  std::uint64_t h = basis;
  for (const char c : kBuildIdentity) h = (h ^ static_cast<unsigned char>(c)) * kPrime;
  for (std::size_t size : kTypeSizes) {
    for (int byte = 0; byte < 8; ++byte, size >>= 8) h = (h ^ (size & 0xffu)) * kPrime;
  }
  return h;
}

}  // namespace

const napi_type_tag kLayoutTreeTag{hash(0xcbf29ce484222325ULL), hash(0x7061766f6e615f6cULL)};

}  // namespace pavona::addon
