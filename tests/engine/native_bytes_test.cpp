// The native memory a LayoutTree reports to V8: what it holds on the heap,
// taken in steps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
#include <malloc.h>
#define PAVONA_HAS_MALLINFO2 1
#endif

#include "pavona_layout/layout.h"
#include "pavona_layout/tree.h"

namespace pavona::tree {
namespace {

// Memory changes are taken in steps: a change smaller than the step waits
// and is taken with later ones, so what was taken never drifts from what the
// tree holds by a step or more, growing or shrinking.
TEST(NativeBytes, ChangesAreTakenInSteps) {
  constexpr std::int64_t kStep = 16 * 1024;
  LayoutTree tree;
  std::int64_t taken = tree.take_memory_change();
  const auto drift = [&] {
    return static_cast<std::int64_t>(tree.native_bytes()) - static_cast<std::int64_t>(tree.reported_bytes());
  };
  int takes = 0;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(tree.create_node({}).ok());
    if (const std::int64_t change = tree.take_memory_change(kStep); change != 0) {
      EXPECT_GE(change, kStep);
      taken += change;
      ++takes;
    }
    ASSERT_LT(drift(), kStep);
  }
  EXPECT_GT(takes, 1);
  EXPECT_LT(takes, 200) << "one take per node";
  for (JsNodeId id = 0; id < 2000; ++id) {
    ASSERT_TRUE(tree.remove_node(id).ok());
    taken += tree.take_memory_change(kStep);
    ASSERT_GT(drift(), -kStep);
  }
  EXPECT_EQ(taken, static_cast<std::int64_t>(tree.reported_bytes()));
  taken += tree.take_memory_change();
  EXPECT_EQ(taken, static_cast<std::int64_t>(tree.native_bytes()));
}

// What a tree reports to V8 as external memory is what it holds on the heap:
// checked against the allocator's own count (glibc's from 2.33 on, so not
// under a sanitizer, whose allocator keeps none).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAVONA_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PAVONA_SANITIZED_ALLOCATOR 1
#endif

TEST(NativeBytes, CountWhatTheTreeHoldsOnTheHeap) {
#if !defined(PAVONA_HAS_MALLINFO2) || defined(PAVONA_SANITIZED_ALLOCATOR)
  GTEST_SKIP() << "needs glibc's allocator statistics";
#else
  // Chains of `chain` nodes below one root: containers but for the last of
  // each chain.
  struct Case {
    const char* name;
    int nodes;
    int removed;  // the last nodes removed again
    int chain;
    bool distinct_styles;  // every node a style of its own, or all the same
  };
  for (const Case& c :
       {Case{"1,000 nodes laid out", 1000, 0, 10, false}, Case{"20,000 nodes laid out", 20000, 0, 10, false},
        Case{"20,000 nodes, half removed", 20000, 10000, 10, false},
        Case{"20,000 leaves of one root", 20000, 0, 1, false},
        Case{"20,000 nodes of distinct styles", 20000, 0, 10, true}}) {
    const auto in_use = [] {
      const struct mallinfo2 info = mallinfo2();
      return info.uordblks + info.hblkhd;  // small blocks, and the large ones that are mapped on their own
    };
    const std::size_t before = in_use();
    auto tree = std::make_unique<LayoutTree>();
    const JsNodeId root = tree->create_node({}).value();
    for (int i = 1; i < c.nodes; ++i) {
      style::LayoutStyle style;
      if (c.distinct_styles) style.flex_grow = i;
      const JsNodeId id = tree->create_node(style).value();
      ASSERT_TRUE(tree->insert_child((i - 1) % c.chain == 0 ? root : id - 1, id, 0).ok());
      ASSERT_TRUE(tree->set_text_dimensions(id, 10, 10).ok());
    }
    ASSERT_TRUE(layout::compute_layout(*tree, root, 800, std::nullopt).ok());
    for (int i = 0; i < c.removed; ++i) ASSERT_TRUE(tree->remove_node(static_cast<JsNodeId>(c.nodes - 1 - i)).ok());
    const double held = static_cast<double>(in_use() - before);
    const double counted = static_cast<double>(tree->native_bytes());
    EXPECT_GT(counted, 0.8 * held) << c.name << ": counted " << counted << " of " << held << " bytes";
    EXPECT_LT(counted, 1.25 * held) << c.name << ": counted " << counted << " of " << held << " bytes";
  }
#endif
}

}  // namespace
}  // namespace pavona::tree
