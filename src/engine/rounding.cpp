#include "engine/rounding.h"

#include <cmath>
#include <vector>

namespace pavona::engine {

float round_length(float value) { return std::round(value); }

void round_layout(NodeStore& store, NodeIndex root) {
  struct Visit {
    NodeIndex node;
    float parent_x;  // absolute unrounded position of the parent's border box
    float parent_y;
  };
  std::vector<Visit> stack{{root, 0.0f, 0.0f}};
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    Node& node = store[visit.node];
    const Layout& u = node.unrounded;
    Layout& f = node.final_layout;
    const float cx = visit.parent_x + u.x;
    const float cy = visit.parent_y + u.y;
    const float left = round_length(cx);
    const float top = round_length(cy);
    const float right = round_length(cx + u.width);
    const float bottom = round_length(cy + u.height);

    f.order = u.order;
    f.x = round_length(u.x);
    f.y = round_length(u.y);
    f.width = right - left;
    f.height = bottom - top;
    f.content_width = round_length(cx + u.content_width) - left;
    f.content_height = round_length(cy + u.content_height) - top;
    f.scrollbar_width = round_length(u.scrollbar_width);
    f.scrollbar_height = round_length(u.scrollbar_height);
    f.border = {round_length(cx + u.border.left) - left, right - round_length(cx + u.width - u.border.right),
                round_length(cy + u.border.top) - top, bottom - round_length(cy + u.height - u.border.bottom)};
    f.padding = {round_length(cx + u.padding.left) - left, right - round_length(cx + u.width - u.padding.right),
                 round_length(cy + u.padding.top) - top, bottom - round_length(cy + u.height - u.padding.bottom)};
    f.margin = u.margin;

    // Children are pushed in reverse so they are visited in child-list order.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back({*it, cx, cy});
  }
}

}  // namespace pavona::engine
