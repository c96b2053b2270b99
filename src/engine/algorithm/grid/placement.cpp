// CSS Grid 8.5: the grid item placement algorithm, row flow, sparse packing.
#include <algorithm>

#include "engine/algorithm/grid/grid_internal.h"

namespace pavona::engine::grid {
namespace {

// The occupied cells of the auto-placement cursor's row. In sparse row flow
// the cursor only moves forward and every item spans one row, so the cells
// occupied in the cursor's row are the columns before the last item placed
// in it.
struct CursorRow {
  std::uint32_t row = 0;
  std::uint32_t occupied_columns_end = 0;

  bool overlaps_occupied(std::uint32_t column) const { return column < occupied_columns_end; }
};

}  // namespace

Size<std::uint32_t> place_grid_items(std::vector<GridItem>& items) {
  // Step 0: anonymous grid items wrap text runs; a tree of boxes has none.
  // Steps 1 and 2: no item has a definite position (no grid-placement
  // properties), so nothing is positioned or locked to a row yet.

  // Step 3: the columns of the implicit grid. There are no explicit columns
  // and no items with a definite column, so the count is the largest column
  // span among the items.
  std::uint32_t column_count = 0;
  for (const GridItem& item : items) column_count = std::max(column_count, item.placement.column_span);

  // Step 4: position the remaining items (all of them, in order-modified
  // document order: child order, as nothing sets `order`), each with an
  // automatic position in both axes.
  CursorRow cursor;
  std::uint32_t cursor_column = 0;
  std::uint32_t row_count = 0;
  for (GridItem& item : items) {
    for (;;) {
      // Step 4.1: increment the cursor's column until the item's area does
      // not overlap an occupied cell, or it would overflow the columns.
      while (cursor.overlaps_occupied(cursor_column)) ++cursor_column;
      if (cursor_column + item.placement.column_span <= column_count) break;
      // Step 4.2: no room in this row: move to the start of the next row.
      ++cursor.row;
      cursor.occupied_columns_end = 0;
      cursor_column = 0;
    }
    item.placement.column = cursor_column;
    item.placement.row = cursor.row;
    cursor.occupied_columns_end = cursor_column + item.placement.column_span;
    row_count = std::max(row_count, cursor.row + item.placement.row_span);
  }
  return {column_count, row_count};
}

}  // namespace pavona::engine::grid
