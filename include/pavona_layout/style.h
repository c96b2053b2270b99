// The style model: LayoutStyle, Edges and Dimension records as read from
// JavaScript, and their translation into the engine's style.
#pragma once

#include <optional>
#include <string>

#include "pavona_layout/engine.h"

namespace pavona::style {

struct Dimension {
  double value = 0.0;
  std::string unit;
};

struct Edges {
  std::optional<double> top;
  std::optional<double> right;
  std::optional<double> bottom;
  std::optional<double> left;
};

// Every field is optional: empty means "not given". Fields are in the order
// in which they are read from a JavaScript object.
struct LayoutStyle {
  std::optional<std::string> position;
  std::optional<std::string> display;
  std::optional<std::string> overflow;
  std::optional<Dimension> width;
  std::optional<Dimension> height;
  std::optional<Dimension> min_width;
  std::optional<Dimension> min_height;
  std::optional<Dimension> max_width;
  std::optional<Dimension> max_height;
  std::optional<std::string> flex_direction;
  std::optional<std::string> flex_wrap;
  std::optional<double> flex_grow;
  std::optional<double> flex_shrink;
  std::optional<Dimension> flex_basis;
  std::optional<std::string> align_items;
  std::optional<std::string> align_self;
  std::optional<std::string> align_content;
  std::optional<std::string> justify_content;
  std::optional<Edges> margin;
  std::optional<Edges> padding;
  std::optional<Edges> border;
  std::optional<double> gap;
  std::optional<double> column_gap;
  std::optional<double> row_gap;
};

// Gives every text its meaning: keywords, units, fallbacks and defaults.
// Pure and total: every record translates.
engine::Style translate(const LayoutStyle& style);

}  // namespace pavona::style
