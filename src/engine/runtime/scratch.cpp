// The formatting contexts' reusable buffers, made on first use.
#include "engine/algorithm/flex/flex_internal.h"
#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine {

// Both deleters are defined here because delete needs the complete type to run its destructor.
void FlexScratchDeleter::operator()(FlexScratch* scratch) const { delete scratch; }
void GridScratchDeleter::operator()(GridScratch* scratch) const { delete scratch; }

FlexScratch& LayoutContext::flex_scratch() {
  // Later calls return this same object, so it keeps the capacity its buffers have grown to.
  if (!flex_scratch_) flex_scratch_.reset(new FlexScratch);
  return *flex_scratch_;
}

GridScratch& LayoutContext::grid_scratch() {
  if (!grid_scratch_) grid_scratch_.reset(new GridScratch);
  return *grid_scratch_;
}

}  // namespace pavona::engine
