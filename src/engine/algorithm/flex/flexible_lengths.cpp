// CSS Flexbox 9.7: resolving flexible lengths.
#include <cmath>

#include "engine/algorithm/fit.h"
#include "engine/algorithm/flex/flex_internal.h"

namespace pavona::engine::flex {
namespace {

float clamped_target(const FlexItem& item) {
  return clamp_border_box(item.target_main_size, item.min_main, item.max_main, item.padding_border_main);
}
float clamped_base(const FlexItem& item) {
  return clamp_border_box(item.flex_base_size, item.min_main, item.max_main, item.padding_border_main);
}

}  // namespace

PAVONA_OWN_FRAME bool resolve_flexible_lengths(std::span<FlexItem> items, float inner_main, float gap) {
  const float gaps = items.empty() ? 0.0f : gap * static_cast<float>(items.size() - 1);

  // Step 1: the used flex factor.
  const bool growing = exceeds(inner_main, outer_hypothetical_main_sum(items, gap));

  // Step 2: size inflexible items. With every item frozen the loop of
  // step 4 ends at once and the free space goes unused.
  bool any_flexible = false;
  for (FlexItem& item : items) {
    const float factor = growing ? item.flex_grow : item.flex_shrink;
    item.target_main_size = item.hypothetical_main_size;
    item.frozen = factor == 0 || (growing && item.flex_base_size > item.hypothetical_main_size) ||
                  (!growing && item.flex_base_size < item.hypothetical_main_size);
    any_flexible = any_flexible || !item.frozen;
  }
  if (!any_flexible) return false;

  // Step 3: the initial free space.
  auto remaining_free_space = [&] {
    float used = gaps;
    for (const FlexItem& item : items) used += item.frozen ? item.outer_target_main() : item.outer_flex_base();
    return inner_main - used;
  };
  const float initial_free_space = remaining_free_space();
  // No free space (a line of content size): the loop would give every
  // flexible item its flex base size, and where min and max leave that as
  // it is, freeze them all there at once.
  if (initial_free_space == 0) {
    bool bases_hold = true;
    for (const FlexItem& item : items) {
      bases_hold = bases_hold && (item.frozen || clamped_base(item) == item.flex_base_size);
    }
    if (bases_hold) {
      for (FlexItem& item : items) {
        if (!item.frozen) item.target_main_size = clamped_base(item);
        item.frozen = true;
      }
      return false;
    }
  }

  // Step 4: loop. Every pass freezes at least one item, so it ends.
  bool below_waiting_minimum = false;
  for (;;) {
    // a. Stop when every item is frozen.
    bool any_unfrozen = false;
    float factor_sum = 0;
    float scaled_shrink_sum = 0;
    for (const FlexItem& item : items) {
      if (item.frozen) continue;
      any_unfrozen = true;
      factor_sum += growing ? item.flex_grow : item.flex_shrink;
      scaled_shrink_sum += item.flex_shrink * (item.flex_base_size - item.padding_border_main);
    }
    if (!any_unfrozen) break;

    // b. The remaining free space, limited when the factors sum below 1.
    float free_space = remaining_free_space();
    if (factor_sum < 1) {
      const float scaled = initial_free_space * factor_sum;
      if (std::abs(scaled) < std::abs(free_space)) free_space = scaled;
    }

    // c. Distribute it in proportion to the flex factors.
    for (FlexItem& item : items) {
      if (item.frozen) continue;
      if (free_space == 0 || !std::isfinite(free_space)) {
        item.target_main_size = item.flex_base_size;
      } else if (growing) {
        item.target_main_size = item.flex_base_size + free_space * (item.flex_grow / factor_sum);
      } else {
        const float scaled_shrink = item.flex_shrink * (item.flex_base_size - item.padding_border_main);
        const float ratio = scaled_shrink_sum == 0 ? 0.0f : scaled_shrink / scaled_shrink_sum;
        item.target_main_size = item.flex_base_size - std::abs(free_space) * ratio;
      }
    }

    // d. Fix min/max violations.
    float total_violation = 0;
    for (FlexItem& item : items) {
      if (item.frozen) continue;
      total_violation += clamped_target(item) - item.target_main_size;
      below_waiting_minimum =
          below_waiting_minimum || (item.automatic_minimum_pending && item.target_main_size < item.flex_base_size);
    }

    // e. Freeze over-flexed items.
    bool froze_any = false;
    for (FlexItem& item : items) {
      if (item.frozen) continue;
      const float clamped = clamped_target(item);
      const float violation = clamped - item.target_main_size;
      item.target_main_size = clamped;
      const bool freeze = total_violation > 0 ? violation > 0 : total_violation < 0 ? violation < 0 : true;
      if (freeze) {
        item.frozen = true;
        froze_any = true;
      }
    }
    if (!froze_any) {
      for (FlexItem& item : items) item.frozen = true;
    }
  }
  return below_waiting_minimum;
}

}  // namespace pavona::engine::flex
