// CSS Box Alignment 5.3 and 6 on small inputs: where content distribution
// puts the first subject and the space between subjects, with the fallbacks
// of each keyword, and where a box aligns inside its container. Expected
// values follow from the keywords' definitions.
#include "engine/algorithm/box_alignment.h"

#include <gtest/gtest.h>

namespace pavona::engine {
namespace {

TEST(BoxAlignment, ContentDistributionAndFallbacks) {
  using K = JustifyContent;
  struct Case {
    K keyword;
    float free_space;
    std::size_t count;
    bool reversed;
    float leading;
    float between;
  };
  const Case cases[] = {
      // Positive free space, three subjects.
      {K::FlexStart, 60, 3, false, 0, 0},
      {K::FlexEnd, 60, 3, false, 60, 0},
      {K::Center, 60, 3, false, 30, 0},
      {K::Stretch, 60, 3, false, 0, 0},  // what stretching leaves aligns as flex-start
      {K::SpaceBetween, 60, 3, false, 0, 30},
      {K::SpaceAround, 60, 3, false, 10, 20},
      {K::SpaceEvenly, 60, 3, false, 15, 15},
      {K::Start, 60, 3, false, 0, 0},
      {K::End, 60, 3, false, 60, 0},
      // Subjects that begin at the end edge: flex-start and flex-end follow
      // them, start and end stay with the container's edges.
      {K::FlexStart, 60, 3, true, 0, 0},
      {K::FlexEnd, 60, 3, true, 60, 0},
      {K::Start, 60, 3, true, 60, 0},
      {K::End, 60, 3, true, 0, 0},
      // space-between with one subject falls back to flex-start.
      {K::SpaceBetween, 60, 1, false, 0, 0},
      {K::SpaceBetween, 60, 1, true, 0, 0},
      // space-around and space-evenly with one subject centre it.
      {K::SpaceAround, 60, 1, false, 30, 60},
      {K::SpaceEvenly, 60, 1, false, 30, 30},
      // No subjects: the safe center of positive free space.
      {K::SpaceAround, 60, 0, false, 30, 0},
      {K::SpaceEvenly, 60, 0, true, 30, 0},
      // Negative free space (overflow): the distributed keywords fall back
      // to flex-start or safe center, which is the start edge.
      {K::SpaceBetween, -40, 3, false, 0, 0},
      {K::SpaceAround, -40, 3, false, 0, 0},
      {K::SpaceEvenly, -40, 3, false, 0, 0},
      {K::SpaceAround, -40, 3, true, -40, 0},
      {K::SpaceEvenly, -40, 3, true, -40, 0},
      {K::SpaceBetween, -40, 3, true, 0, 0},
      // The positional keywords overflow as they are (unsafe).
      {K::Center, -40, 3, false, -20, 0},
      {K::FlexEnd, -40, 3, false, -40, 0},
      {K::End, -40, 3, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keyword " << static_cast<int>(c.keyword) << ", free " << c.free_space
                                    << ", count " << c.count << (c.reversed ? ", reversed" : ""));
    const Distribution justify = distribute_free_space(c.keyword, c.free_space, c.count, c.reversed);
    EXPECT_FLOAT_EQ(justify.leading, c.leading);
    EXPECT_FLOAT_EQ(justify.between, c.between);
    // align-content takes the same keywords the same way.
    const Distribution align =
        distribute_free_space(static_cast<AlignContent>(c.keyword), c.free_space, c.count, c.reversed);
    EXPECT_EQ(align.leading, justify.leading);
    EXPECT_EQ(align.between, justify.between);
  }
}

TEST(BoxAlignment, SelfAlignmentOffset) {
  struct Case {
    AlignItems alignment;
    float offset;
  };
  // 40 of free space, a baseline shim of 7.
  const Case cases[] = {{AlignItems::Start, 0},   {AlignItems::FlexStart, 0}, {AlignItems::Stretch, 0},
                        {AlignItems::End, 40},    {AlignItems::FlexEnd, 40},  {AlignItems::Center, 20},
                        {AlignItems::Baseline, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    EXPECT_FLOAT_EQ(self_alignment_offset(c.alignment, 40, 7), c.offset);
  }
  EXPECT_FLOAT_EQ(self_alignment_offset(AlignItems::Center, -10, 0), -5);  // unsafe: overflows both sides
}

TEST(BoxAlignment, BaselineGroupLinesUpTheLargestAscent) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> members;  // ascent, descent
    float extent;
    std::vector<float> shims;
  };
  const Case cases[] = {
      {"one member", {{12, 4}}, 16, {0}},
      {"the tallest ascent and the deepest descent come from different members", {{12, 4}, {5, 20}}, 32, {0, 7}},
      {"a member above the edge (negative ascent)", {{-6, 10}, {-2, 3}}, 8, {4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaselineGroup group;
    EXPECT_TRUE(group.empty);
    for (const auto& [ascent, descent] : c.members) group.add(ascent, descent);
    EXPECT_FALSE(group.empty);
    EXPECT_FLOAT_EQ(group.extent(), c.extent);
    for (std::size_t i = 0; i < c.members.size(); ++i) EXPECT_FLOAT_EQ(group.shim(c.members[i].first), c.shims[i]);
  }
}

}  // namespace
}  // namespace pavona::engine
