// Shared styles: identical styles share one copy, identical meaning the same
// bits; every node keeps its own style through edits, sharing and freeing.
#include "engine/store/style_pool.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "engine/algorithm/box.h"
#include "pavona_layout/engine.h"

namespace pavona::engine {
namespace {

// Checks a pool whose acquire returns a pointer to a stored style, so that equal pointers mean one
// shared copy. The tests that use the pool directly pair each acquire with one release, and some
// then expect the count of distinct styles to be back at zero. The tree test sees sharing only
// from outside, through the values its nodes report after edits. The last tests compare values
// kept with a shared copy against the same lengths resolved afresh. Styles made here differ from
// the default in their fixed width alone, so one float tells them apart.
Style with_width(float width) {
  Style style;
  style.size.width = Length::fixed(width);
  return style;
}

// Reads the float as an integer because float comparison would hide what is tested: 0 == -0 is
// true, and a NaN never equals itself.
std::uint32_t width_bits(const Style& style) { return std::bit_cast<std::uint32_t>(style.size.width.value); }

TEST(StylePool, SharesStylesOfTheSameBitsOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Style a;
    Style b;
    bool shared;
  };
  // Has the same number, 0.5, as the fixed width it is paired with, so only the kind of length can
  // keep the two apart.
  Style percent = with_width(0.5f);
  percent.size.width = Length::percent(0.5f);
  Style aligned;
  aligned.align_items = AlignItems::Start;  // the first keyword, apart from none
  const Case cases[] = {
      {"equal", with_width(10), with_width(10), true},
      {"different width", with_width(10), with_width(11), false},
      {"0 and -0", with_width(0.0f), with_width(-0.0f), false},
      {"NaN of the same bits", with_width(nan), with_width(nan), true},
      {"NaN of other bits", with_width(nan), with_width(-nan), false},
      {"fixed and percent", with_width(0.5f), percent, false},
      {"keyword and none", Style{}, aligned, false},
  };
  for (const Case& c : cases) {
    // A new pool for each case, so the count starts at zero and no style of an earlier case can be
    // found.
    StylePool pool;
    const Style* a = pool.acquire(c.a);
    const Style* b = pool.acquire(c.b);
    EXPECT_EQ(a == b, c.shared) << c.name;
    EXPECT_EQ(pool.distinct_count(), c.shared ? 1u : 2u) << c.name;
    EXPECT_EQ(width_bits(*a), width_bits(c.a)) << c.name;
    EXPECT_EQ(width_bits(*b), width_bits(c.b)) << c.name;
    // In the last two cases both widths have the same bits, so the kind and the keyword must be
    // checked as well to show that b kept its own style.
    EXPECT_EQ(b->size.width.kind, c.b.size.width.kind) << c.name;
    EXPECT_EQ(b->align_items, c.b.align_items) << c.name;
    // Releases go by use, not by pointer: where a and b are the same copy, it was acquired twice
    // and is released twice before the count must be zero.
    pool.release(a);
    pool.release(b);
    EXPECT_EQ(pool.distinct_count(), 0u) << c.name;
  }
}

// Random acquires and releases over a few hundred styles, many of them
// colliding in the table: every live copy keeps its style and stays found,
// and the pool holds exactly the styles in use.
TEST(StylePool, KeepsEveryStyleThroughChurn) {
  StylePool pool;
  std::uint32_t state = 7;
  // A fixed seed makes each run take the same steps. The state wraps modulo 2^32, and the shift
  // drops the low bits, which repeat soonest in such a generator. `below` must not be zero. From
  // state 7 the next state is 1025555898, shifted 4006077, so the first width, below 300, is 177.
  const auto random = [&](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  // One entry for each acquire not yet released, with the width asked for. The same pointer may
  // stand here many times.
  std::vector<std::pair<const Style*, float>> held;
  for (int step = 0; step < 20000; ++step) {
    // An empty list must acquire, since the other branch would call random(0). Otherwise about two
    // steps in three acquire, so the uses grow into the thousands over at most 300 widths.
    if (held.empty() || random(3) != 0) {
      const float width = static_cast<float>(random(300));
      const Style* style = pool.acquire(with_width(width));
      ASSERT_EQ(style->size.width.value, width);
      held.emplace_back(style, width);
    } else {
      const std::size_t i = random(static_cast<std::uint32_t>(held.size()));
      pool.release(held[i].first);
      // Fills the gap with the last entry, which is cheap and allowed because the order of entries
      // has no meaning.
      held[i] = held.back();
      held.pop_back();
    }
    // The full check walks all that is held, so it runs only at step 0 and each 1000th step after
    // it.
    if (step % 1000 != 0) continue;
    std::map<float, const Style*> distinct;
    for (const auto& [style, width] : held) {
      ASSERT_EQ(style->size.width.value, width);
      // emplace leaves an existing entry alone and returns it, so each pointer is compared with
      // the first one seen for its width.
      ASSERT_EQ(distinct.emplace(width, style).first->second, style) << "one copy per style";
      ASSERT_EQ(pool.acquire(with_width(width)), style) << "a live style is found again";
      // Gives back the use that the check above added, so the check leaves the uses as they were.
      pool.release(style);
    }
    // Widths are whole numbers from 0 to 299, with no -0 or NaN, so the map's float keys tell
    // styles apart just as their bits do.
    ASSERT_EQ(pool.distinct_count(), distinct.size());
  }
  for (const auto& held_style : held) pool.release(held_style.first);
  EXPECT_EQ(pool.distinct_count(), 0u);
}

// Nodes that share a style each keep their own through edits of the others:
// a style set from another node's, from the node's own, a shared style set
// anew, and nodes freed.
TEST(StylePool, EditsOfASharedStyleChangeOneNode) {
  EngineTree tree;
  std::vector<NodeHandle> nodes;
  for (int i = 0; i < 4; ++i) nodes.push_back(tree.create_node(with_width(10)).value());
  tree.set_style(nodes[0], with_width(20));
  EXPECT_EQ(tree.style(nodes[0]), with_width(20));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(tree.style(nodes[i]), with_width(10));

  tree.set_style(nodes[1], tree.style(nodes[0]));
  tree.set_style(nodes[2], tree.style(nodes[2]));
  EXPECT_EQ(tree.style(nodes[1]), with_width(20));
  EXPECT_EQ(tree.style(nodes[2]), with_width(10));

  // nodes[3] holds the last use of width 10 but for nodes[2]; freed, then
  // its style set again on a new node.
  tree.remove_node(nodes[3]);
  // With nodes[3] gone, this was the last node of width 10. The later edit to width 10 therefore
  // finds no node that still has it.
  tree.set_style(nodes[2], with_width(30));
  const NodeHandle again = tree.create_node(tree.style(nodes[1])).value();
  EXPECT_EQ(tree.style(again), with_width(20));
  EXPECT_EQ(tree.style(nodes[2]), with_width(30));
  // Until here nodes[0], nodes[1] and `again` all have width 20; moving one of them away must
  // leave nodes[0] as it was.
  tree.set_style(again, with_width(10));
  EXPECT_EQ(tree.style(again), with_width(10));
  EXPECT_EQ(tree.style(nodes[0]), with_width(20));
}

// A shared copy's fixed edges stand for resolving its padding and border:
// they must give the very bits that resolving gives against any basis, and
// exist only where no percentage makes the basis matter.
TEST(StylePool, FixedEdgesGiveWhatResolvingGives) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const auto same = [&](const Edges<float>& a, const Edges<float>& b) {
    return bits(a.left) == bits(b.left) && bits(a.right) == bits(b.right) && bits(a.top) == bits(b.top) &&
           bits(a.bottom) == bits(b.bottom);
  };
  struct Case {
    const char* name;
    Edges<LengthPercentage> padding;
    Edges<LengthPercentage> border;
    bool fixed;
  };
  const auto px = [](float v) { return LengthPercentage::fixed(v); };
  const auto all = [](LengthPercentage l) { return Edges<LengthPercentage>{l, l, l, l}; };
  // One percentage on a single side, in either padding or border, is enough to make the whole set
  // not fixed.
  const Case cases[] = {
      {"initial", all(px(0)), all(px(0)), true},
      {"mixed sides", {px(1), px(2.5f), px(3), px(4)}, {px(0.25f), px(6), px(7), px(8)}, true},
      {"negative widths act as 0", {px(-1), px(-0.0f), px(3), px(4)}, all(px(-2)), true},
      {"NaN and infinities pass", {px(nan), px(inf), px(-inf), px(1)}, all(px(1e30f)), true},
      {"percent padding", {LengthPercentage::percent(0.1f), px(0), px(0), px(0)}, all(px(1)), false},
      {"percent border", all(px(1)), {px(0), px(0), px(0), LengthPercentage::percent(0.2f)}, false},
  };
  // No basis at all, then zero, ordinary, negative, NaN and infinite ones: a fixed length must
  // ignore each of them.
  const std::optional<float> bases[] = {std::nullopt, 0.0f, 333.3f, -5.0f, nan, inf};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StylePool pool;
    Style style;
    style.padding = c.padding;
    style.border = c.border;
    const Style* shared = pool.acquire(style);
    const FixedBoxEdges& edges = StylePool::fixed_edges(*shared);
    EXPECT_EQ(edges.fixed, c.fixed);
    for (const std::optional<float> basis : bases) {
      const Edges<float> padding = resolve(style.padding, basis);
      const Edges<float> border = resolve(style.border, basis);
      const Size<float> sum_of_edges = sum(padding_and_border(style, basis));
      // Compared in the percentage cases too, so the shared_ functions must also give the right
      // result where nothing is fixed and the basis counts.
      EXPECT_TRUE(same(shared_padding(*shared, basis), padding));
      EXPECT_TRUE(same(shared_border(*shared, basis), border));
      const Size<float> shared_sum = shared_padding_border_sum(*shared, basis);
      EXPECT_EQ(bits(shared_sum.width), bits(sum_of_edges.width));
      EXPECT_EQ(bits(shared_sum.height), bits(sum_of_edges.height));
    }
    pool.release(shared);
  }
}

// The same of a shared copy's sizes and margins: fixed exactly where no
// percentage is among them, and then what resolving gives against any basis.
TEST(StylePool, FixedSizesGiveWhatResolvingGives) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // An absent value stays absent instead of becoming a number, so auto equals only auto and is
  // never taken for 0.
  const auto bits = [](std::optional<float> f) {
    return f ? std::optional<std::uint32_t>(std::bit_cast<std::uint32_t>(*f)) : std::nullopt;
  };
  const auto same = [&](const OptionalSize& a, const OptionalSize& b) {
    return bits(a.width) == bits(b.width) && bits(a.height) == bits(b.height);
  };
  struct Case {
    const char* name;
    Style style;
    bool sizes_fixed;
    bool margins_fixed;
  };
  Style initial;
  Style fixed_all;
  fixed_all.size = {Length::fixed(10), Length::auto_()};
  fixed_all.min_size = {Length::fixed(-3), Length::fixed(nan)};
  fixed_all.max_size = {Length::auto_(), Length::fixed(inf)};
  fixed_all.margin = {Length::fixed(1), Length::auto_(), Length::fixed(-2.5f), Length::fixed(nan)};
  // This copy and the next each change one length of fixed_all to a percentage, and each clears
  // one flag only: sizes and margins are judged apart.
  Style percent_size = fixed_all;
  percent_size.max_size.width = Length::percent(0.5f);
  Style percent_margin = fixed_all;
  percent_margin.margin.bottom = Length::percent(0.1f);
  const Case cases[] = {
      {"initial", initial, true, true},
      {"fixed, auto, negative, NaN, infinity", fixed_all, true, true},
      {"a percentage max width", percent_size, false, true},
      {"a percentage margin", percent_margin, true, false},
  };
  const std::optional<float> bases[] = {std::nullopt, 0.0f, 333.3f, -5.0f, nan, inf};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StylePool pool;
    const Style* shared = pool.acquire(c.style);
    const FixedSizes& sizes = StylePool::fixed_sizes(*shared);
    EXPECT_EQ(sizes.sizes_fixed, c.sizes_fixed);
    EXPECT_EQ(sizes.margins_fixed, c.margins_fixed);
    for (const std::optional<float> basis : bases) {
      const OptionalSize parent{basis, basis};
      // The kept values are compared only where their flag is set; without it the test expects
      // nothing of them.
      if (sizes.sizes_fixed) {
        EXPECT_TRUE(same(sizes.size, resolve(c.style.size, parent)));
        EXPECT_TRUE(same(sizes.min_size, resolve(c.style.min_size, parent)));
        EXPECT_TRUE(same(sizes.max_size, resolve(c.style.max_size, parent)));
      }
      if (sizes.margins_fixed) {
        const Edges<float> margin = resolve_margin(c.style.margin, basis);
        EXPECT_EQ(bits(sizes.margin.left), bits(margin.left));
        EXPECT_EQ(bits(sizes.margin.right), bits(margin.right));
        EXPECT_EQ(bits(sizes.margin.top), bits(margin.top));
        EXPECT_EQ(bits(sizes.margin.bottom), bits(margin.bottom));
      }
    }
    pool.release(shared);
  }
}

}  // namespace
}  // namespace pavona::engine
