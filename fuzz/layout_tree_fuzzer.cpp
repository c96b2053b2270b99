// Fuzzes the native LayoutTree below the binding: the registry of node ids,
// the edits, the style translation and computeLayout / getLayout /
// getChildCount, as the twelve JavaScript methods call them, with ids that
// were removed or never handed out and with hostile numbers and texts. After
// every call the tree must agree with a model of what the calls mean: every
// registered id resolves, every other id fails with "Node {id} not found",
// parent links and child lists agree, a failed call changes nothing, and a
// layout gives exactly what a fresh LayoutTree built from the same calls
// gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "pavona_layout/layout.h"
#include "pavona_layout/tree.h"
#include "tree/layout_tree_internals.h"

namespace pavona::fuzz {
namespace {

using style::Dimension;
using style::LayoutStyle;
using tree::JsNodeId;
using tree::LayoutTree;

// Bounds nodes_, which gains an entry for each id and never shrinks. At 200 entries read_id takes
// its byte modulo 202, so a single byte can still select every issued id, the next one and the
// arbitrary case.
constexpr std::size_t kMaxIssued = 200;
// Checked together with kMaxIssued in create. Removing a node lowers the live count but not the
// issued count, so room for new nodes comes back only until 200 ids are used up.
constexpr std::size_t kMaxLive = 48;
constexpr std::size_t kMaxSteps = 300;

constexpr const char* kTexts[] = {
    "",         "absolute", "relative",      "static",       "none",         "flex",        "grid",   "block",
    "hidden",   "scroll",   "visible",       "clip",         "row",          "row-reverse", "column", "column-reverse",
    "nowrap",   "wrap",     "wrap-reverse",  "flex-start",   "flex-end",     "start",       "end",    "center",
    "baseline", "stretch",  "space-between", "space-around", "space-evenly", "auto",        "px",     "%",
    "em",       "FLEX",     "px ",           "\xff\xfe",     "gr\0id",
};

// What the calls so far should have made of one id; the id is the index in Harness::nodes_. parent
// and children mirror each other, so insert, detach and remove_node must change both sides. A
// removed id keeps its slot with live set to false.
struct ModelNode {
  bool live = true;
  std::optional<JsNodeId> parent;
  std::vector<JsNodeId> children;
  LayoutStyle style;
  std::optional<engine::Display> display;  // set by setDisplayFlex / setDisplayNone after the style
  // The doubles exactly as passed to the call, so that compute can repeat it with the same
  // arguments. A later set_style leaves them in place.
  std::optional<std::pair<double, double>> text;
};

// Lists the fields that are set and leaves out the rest. It is called only as a TRACE argument,
// which is evaluated only when tracing is on, so ordinary runs don't pay for building the string.
std::string describe(const LayoutStyle& s) {
  std::string out;
  auto quoted = [](const std::string& v) {
    std::string q = "\"";
    // Going through unsigned char keeps bytes from 0x80 up positive: 0xff prints as \xff, where a
    // negative char would be widened to ffffffff and be cut off by the small buffer.
    for (unsigned char c : v) {
      char hex[8];
      std::snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
      q += hex;
    }
    return q + "\"";
  };
  // A text that is none of the known ones means the same as any other.
  auto shown = [&](const style::Text& v) {
    const auto known = v.known_text();
    return known ? quoted(std::string(*known)) : std::string("(another text)");
  };
  auto text = [&](const char* name, const std::optional<style::Text>& v) {
    if (v) out += std::string(name) + "=" + shown(*v) + " ";
  };
  auto dim = [&](const char* name, const std::optional<Dimension>& v) {
    if (v) out += std::string(name) + "=" + std::to_string(v->value) + shown(v->unit) + " ";
  };
  auto num = [&](const char* name, const std::optional<double>& v) {
    if (v) out += std::string(name) + "=" + std::to_string(*v) + " ";
  };
  auto edges = [&](const char* name, const std::optional<style::Edges>& v) {
    if (!v) return;
    out += std::string(name) + "={";
    // Sides appear in the order top, right, bottom, left, with an underscore for an unset one: a
    // margin with only top = 1 prints as margin={1.000000,_,_,_,}.
    for (const auto& side : {v->top, v->right, v->bottom, v->left}) out += side ? std::to_string(*side) + "," : "_,";
    out += "} ";
  };
  text("position", s.position), text("display", s.display), text("overflow", s.overflow);
  dim("width", s.width), dim("height", s.height), dim("minWidth", s.min_width), dim("minHeight", s.min_height);
  dim("maxWidth", s.max_width), dim("maxHeight", s.max_height);
  text("flexDirection", s.flex_direction), text("flexWrap", s.flex_wrap), num("flexGrow", s.flex_grow);
  num("flexShrink", s.flex_shrink), dim("flexBasis", s.flex_basis), text("alignItems", s.align_items);
  text("alignSelf", s.align_self), text("alignContent", s.align_content), text("justifyContent", s.justify_content);
  edges("margin", s.margin), edges("padding", s.padding), edges("border", s.border);
  num("gap", s.gap), num("columnGap", s.column_gap), num("rowGap", s.row_gap);
  return out;
}

// Compares field by field with same_number, so 0.0 and -0.0 count as different while two NaNs
// count as equal. No tolerance is allowed.
bool same_result(const layout::LayoutResult& a, const layout::LayoutResult& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same_number(a[i], b[i])) return false;
  }
  return true;
}

// Applies each decoded operation to the real tree_ and then to the model in nodes_. An operation
// makes the call first, works out from the still unchanged model whether it had to succeed or
// which error it had to give, and updates the model only after a success. A new operation must
// keep that order, or the prediction would be made from the state after the edit.
class Harness {
 public:
  explicit Harness(ByteReader& input) : in_(input) {}

  void run() {
    // The input is tested only between operations. One that starts on the last byte still runs to
    // its end, with zeros for whatever it reads beyond.
    for (std::size_t step = 0; step < kMaxSteps && !in_.empty(); ++step) {
      run_operation();
      check_invariants();
    }
  }

 private:
  // Mostly floats that break layout arithmetic (widened exactly), sometimes
  // doubles that do not survive narrowing, sometimes any 64-bit pattern.
  double number() {
    // Of the 256 selectors, 224 take a float from length(), 16 take an entry of kDoubles and 16
    // take a raw 64-bit pattern.
    const std::uint8_t selector = in_.byte();
    if (selector < 0xE0) return in_.length();
    if (selector < 0xF0) {
      static constexpr double kDoubles[] = {1e300, -1e300, 1e-320, 3.5e38, 16777217.0, 0.1, 4294967296.0};
      return kDoubles[selector % 7];
    }
    const std::uint64_t bits = (static_cast<std::uint64_t>(in_.u32()) << 32) | in_.u32();
    return std::bit_cast<double>(bits);
  }

  std::string text() {
    const std::uint8_t selector = in_.byte();
    if (selector < 0xF0) return kTexts[selector % (sizeof(kTexts) / sizeof(kTexts[0]))];
    // Raw texts are 0 to 7 bytes long and may hold any byte, including NUL; the length is built
    // into the string before the bytes are filled in.
    std::string bytes(in_.byte() % 8, '\0');
    for (char& c : bytes) c = static_cast<char>(in_.byte());
    return bytes;
  }

  // Braced initialisation evaluates left to right, so the bytes of the value are always read
  // before those of the unit. A call with parentheses would not guarantee that order.
  Dimension dimension() { return Dimension{number(), text()}; }

  style::Edges edges() {
    style::Edges edges;
    // One bit per side decides which sides are given: 5 (binary 0101) sets top and bottom and
    // leaves right and left unset. Only the given sides consume further input.
    const std::uint8_t sides = in_.byte();
    if (sides & 1) edges.top = number();
    if (sides & 2) edges.right = number();
    if (sides & 4) edges.bottom = number();
    if (sides & 8) edges.left = number();
    return edges;
  }

  LayoutStyle read_style() {
    LayoutStyle s;
    // Zero to nine edits. The same field can be drawn twice, in which case the later value wins,
    // so a style may end up with fewer fields set than edits made.
    const int edits = in_.byte() % 10;
    for (int i = 0; i < edits; ++i) {
      switch (in_.byte() % 24) {
        case 0:
          s.position = text();
          break;
        case 1:
          s.display = text();
          break;
        case 2:
          s.overflow = text();
          break;
        case 3:
          s.width = dimension();
          break;
        case 4:
          s.height = dimension();
          break;
        case 5:
          s.min_width = dimension();
          break;
        case 6:
          s.min_height = dimension();
          break;
        case 7:
          s.max_width = dimension();
          break;
        case 8:
          s.max_height = dimension();
          break;
        case 9:
          s.flex_direction = text();
          break;
        case 10:
          s.flex_wrap = text();
          break;
        case 11:
          s.flex_grow = number();
          break;
        case 12:
          s.flex_shrink = number();
          break;
        case 13:
          s.flex_basis = dimension();
          break;
        case 14:
          s.align_items = text();
          break;
        case 15:
          s.align_self = text();
          break;
        case 16:
          s.align_content = text();
          break;
        case 17:
          s.justify_content = text();
          break;
        case 18:
          s.margin = edges();
          break;
        case 19:
          s.padding = edges();
          break;
        case 20:
          s.border = edges();
          break;
        case 21:
          s.gap = number();
          break;
        case 22:
          s.column_gap = number();
          break;
        default:
          s.row_gap = number();
          break;
      }
    }
    return s;
  }

  // Any id: one handed out so far (live or removed), the next one, or any
  // 32-bit number.
  JsNodeId read_id() {
    // With three ids issued the byte is taken modulo 5: 0 to 2 are those ids, 3 is the next id,
    // not handed out yet, and 4 reads a full 32-bit number. With none issued, only the last two
    // cases exist.
    const std::uint32_t choice = in_.byte() % static_cast<std::uint32_t>(nodes_.size() + 2);
    if (choice <= nodes_.size()) return choice;
    return in_.u32();
  }

  // The range test comes first because ids may be any 32-bit number; callers rely on this before
  // they index nodes_.
  bool live(JsNodeId id) const { return id < nodes_.size() && nodes_[id].live; }

  // Rebuilds the text by which error messages name a node. The id must be live, since the result
  // of find is unwrapped without a check.
  std::string handle_of(JsNodeId id) const { return "NodeId(" + std::to_string(tree_.find(id).value().to_u64()) + ")"; }

  template <typename T>
  void expect_not_found(const CallResult<T>& result, JsNodeId id) const {
    // ok() is tested first, so error() is read only on a failed result. Both the status and the
    // exact message must match, including the id that was passed in.
    FUZZ_CHECK(!result.ok() && result.error().status() == CallStatus::GenericFailure &&
                   result.error().reason() == "Node " + std::to_string(id) + " not found",
               "id %u must not be found", id);
  }

  void expect_ok(const CallResult<void>& result) const {
    FUZZ_CHECK(result.ok(), "failed: %s", result.ok() ? "" : result.error().reason().c_str());
  }

  void run_operation() {
    // The repeated cases are weights out of 16: create 2, insert 3, compute 3, query 2 (14 and 15,
    // through default) and the others 1 each.
    switch (in_.byte() % 16) {
      case 0:
      case 1:
        create();
        break;
      case 2:
      case 3:
      case 4:
        insert();
        break;
      case 5:
        remove_child();
        break;
      case 6:
        remove_node();
        break;
      case 7:
        set_style();
        break;
      case 8:
        set_display();
        break;
      case 9:
        set_text();
        break;
      case 10:
        mark_dirty();
        break;
      case 11:
      case 12:
      case 13:
        compute();
        break;
      default:
        query();
        break;
    }
  }

  void create() {
    // The style is read before the limits are tested, so a refused create consumes the same bytes
    // as a successful one and the operations after it decode the same way.
    const LayoutStyle style = read_style();
    if (nodes_.size() >= kMaxIssued || live_count_ >= kMaxLive) return;
    auto created = tree_.create_node(style);
    // Ids must be handed out densely and never reused: after three creates and one removal the
    // next id is 3. The model depends on this, because push_back places the new node at exactly
    // that index.
    FUZZ_CHECK(created.ok() && created.value() == nodes_.size(), "createNode must hand out id %zu", nodes_.size());
    ModelNode node;
    node.style = style;
    nodes_.push_back(std::move(node));
    ++live_count_;
    TRACE("create %zu: %s\n", nodes_.size() - 1, describe(style).c_str());
  }

  void insert() {
    const JsNodeId parent = read_id();
    const JsNodeId child = read_id();
    const std::uint8_t index_byte = in_.byte();
    // Mostly an index near the valid range: under a parent with three children the result is 0 to
    // 4, where 3 appends a new child and 4 is out of bounds. Bytes from 0xF8 up take any 32-bit
    // index instead. A parent that is not live counts as having no children, so nodes_ is not
    // indexed with a bad id.
    const std::uint32_t index =
        index_byte >= 0xF8
            ? in_.u32()
            : index_byte % static_cast<std::uint32_t>((live(parent) ? nodes_[parent].children.size() : 0) + 2);
    const auto result = tree_.insert_child(parent, child, index);
    // The order of these tests is part of what is checked. When several things are wrong at once,
    // the error must be the one for the parent id, then the child id, then the cycle, then the
    // index.
    if (!live(parent)) return expect_not_found(result, parent);
    if (!live(child)) return expect_not_found(result, child);
    bool cycle = false;
    // Walks from the parent up to its root. Starting at the parent itself also covers inserting a
    // node under itself. The walk ends because the model accepts no insertion that would close a
    // cycle.
    for (std::optional<JsNodeId> at = parent; at; at = nodes_[*at].parent) cycle = cycle || *at == child;
    if (cycle) {
      FUZZ_CHECK(!result.ok() && result.error().reason() == "Pavona error: InvalidChildNode(" + handle_of(child) + ")",
                 "inserting %u under %u must be refused as a cycle", child, parent);
      return;
    }
    auto& siblings = nodes_[parent].children;
    // A child that already sits under this parent is not counted, because it leaves its old place
    // first. With children a, b, c, moving a allows indices 0 to 2, and 3 must fail with a
    // child_count of 2.
    const std::size_t count = siblings.size() - (nodes_[child].parent == parent ? 1 : 0);
    if (index > count) {
      FUZZ_CHECK(!result.ok() &&
                     result.error().reason() == "Pavona error: ChildIndexOutOfBounds { parent: " + handle_of(parent) +
                                                    ", child_index: " + std::to_string(index) +
                                                    ", child_count: " + std::to_string(count) + " }",
                 "index %u of %zu must fail", index, count);
      return;
    }
    expect_ok(result);
    TRACE("insert %u under %u at %u\n", child, parent, index);
    // Detaching has to come before inserting, since the index counts positions without the child:
    // moving a to index 2 in a, b, c first leaves b, c and then gives b, c, a. The siblings
    // reference stays valid because nodes_ itself does not change size.
    detach(child);
    siblings.insert(siblings.begin() + index, child);
    nodes_[child].parent = parent;
  }

  // Changes the model only. It takes the id out of its parent's list and then clears the link,
  // which must still be set to find that list; a node without a parent is left as it is.
  void detach(JsNodeId id) {
    if (!nodes_[id].parent) return;
    std::erase(nodes_[*nodes_[id].parent].children, id);
    nodes_[id].parent.reset();
  }

  void remove_child() {
    const JsNodeId parent = read_id();
    const JsNodeId child = read_id();
    const auto result = tree_.remove_child(parent, child);
    if (!live(parent)) return expect_not_found(result, parent);
    if (!live(child)) return expect_not_found(result, child);
    // Also true for a child that has no parent at all, since an empty optional differs from any
    // id.
    if (nodes_[child].parent != parent) {
      FUZZ_CHECK(!result.ok() && result.error().reason().starts_with("Pavona error: InvalidChildNode("),
                 "removing %u from %u, not its parent, must fail", child, parent);
      return;
    }
    expect_ok(result);
    TRACE("remove child %u from %u\n", child, parent);
    detach(child);
  }

  void remove_node() {
    const JsNodeId id = read_id();
    const auto result = tree_.remove_node(id);
    if (!live(id)) return expect_not_found(result, id);
    expect_ok(result);
    TRACE("remove node %u\n", id);
    // The parent link is needed here, so this must run before the entry is reset below.
    detach(id);
    // Children of a removed node are not removed with it; they stay live as roots with their own
    // subtrees.
    for (JsNodeId child : nodes_[id].children) nodes_[child].parent.reset();
    // A default ModelNode has live set to true, so the flag must be cleared after the reset, not
    // before.
    nodes_[id] = ModelNode{};
    nodes_[id].live = false;
    --live_count_;
  }

  void set_style() {
    const JsNodeId id = read_id();
    const LayoutStyle style = read_style();
    const auto result = tree_.set_style(id, style);
    if (!live(id)) return expect_not_found(result, id);
    expect_ok(result);
    nodes_[id].style = style;
    // A new style replaces an earlier setDisplayFlex or setDisplayNone, so the override must be
    // forgotten or compute would replay it on top of the new style.
    nodes_[id].display.reset();
    TRACE("set style %u: %s\n", id, describe(style).c_str());
  }

  void set_display() {
    const JsNodeId id = read_id();
    const bool none = in_.flag();
    const auto result = none ? tree_.set_display_none(id) : tree_.set_display_flex(id);
    if (!live(id)) return expect_not_found(result, id);
    expect_ok(result);
    nodes_[id].display = none ? engine::Display::None : engine::Display::Flex;
    TRACE("set display %u %s\n", id, none ? "none" : "flex");
  }

  void set_text() {
    const JsNodeId id = read_id();
    const double width = number();
    const double height = number();
    const auto result = tree_.set_text_dimensions(id, width, height);
    if (!live(id)) return expect_not_found(result, id);
    expect_ok(result);
    nodes_[id].text = {width, height};
    // %a prints a double in hexadecimal without rounding, so the traced value is the exact
    // argument.
    TRACE("set text %u %a x %a\n", id, width, height);
  }

  void mark_dirty() {
    const JsNodeId id = read_id();
    // Nothing in the model changes. What is checked later is that the next compute still matches a
    // fresh tree.
    const auto result = tree_.mark_dirty(id);
    if (!live(id)) return expect_not_found(result, id);
    expect_ok(result);
    TRACE("mark dirty %u\n", id);
  }

  void query() {
    const JsNodeId id = read_id();
    const auto layout = layout::get_layout(tree_, id);
    const auto count = layout::get_child_count(tree_, id);
    if (!live(id)) {
      expect_not_found(layout, id);
      return expect_not_found(count, id);
    }
    // Both queries must succeed for a live node, whether or not it was ever laid out. The numbers
    // of the layout are compared in compute, not here.
    FUZZ_CHECK(layout.ok() && count.ok() && count.value() == nodes_[id].children.size(), "queries of %u", id);
  }

  // Breadth-first, with the root first and each parent before its children. The vector grows while
  // it is scanned, so the loop goes by index; an iterator could be invalidated by push_back.
  std::vector<JsNodeId> subtree_of(JsNodeId root) const {
    std::vector<JsNodeId> order{root};
    for (std::size_t i = 0; i < order.size(); ++i) {
      for (JsNodeId child : nodes_[order[i]].children) order.push_back(child);
    }
    return order;
  }

  void compute() {
    const JsNodeId id = read_id();
    const double width = number();
    std::optional<double> height;
    if (in_.flag()) height = number();

    // Layouts of all live nodes from before the call, needed to show that nodes outside the
    // laid-out subtree keep theirs. The root may be any live node, so ancestors and siblings can
    // be among them.
    std::vector<std::optional<layout::LayoutResult>> before(nodes_.size());
    for (JsNodeId i = 0; i < nodes_.size(); ++i) {
      if (nodes_[i].live) before[i] = layout::get_layout(tree_, i).value();
    }
    const auto result = layout::compute_layout(tree_, id, width, height);
    if (!live(id)) return expect_not_found(result, id);
    expect_ok(result);
    TRACE("compute %u in %a x %s%a\n", id, width, height ? "" : "(none) ", height.value_or(0.0));

    const std::vector<JsNodeId> subtree = subtree_of(id);
    std::vector<bool> inside(nodes_.size(), false);
    for (JsNodeId member : subtree) inside[member] = true;
    for (JsNodeId i = 0; i < nodes_.size(); ++i) {
      if (!nodes_[i].live || inside[i]) continue;
      FUZZ_CHECK(same_result(*before[i], layout::get_layout(tree_, i).value()),
                 "laying out %u changed %u outside its subtree", id, i);
    }

    // The same subtree built by the same calls in a new tree, nothing cached.
    LayoutTree fresh;
    // Maps an id in tree_ to its id in fresh; only entries of subtree members are filled in.
    std::vector<JsNodeId> copy(nodes_.size());
    for (JsNodeId member : subtree) {
      const ModelNode& node = nodes_[member];
      copy[member] = fresh.create_node(node.style).value();
      // Replayed after create_node has applied the style, in the order of the original calls, so
      // that the override wins over the style's own display.
      if (node.display == engine::Display::None) expect_ok(fresh.set_display_none(copy[member]));
      if (node.display == engine::Display::Flex) expect_ok(fresh.set_display_flex(copy[member]));
      if (node.text) expect_ok(fresh.set_text_dimensions(copy[member], node.text->first, node.text->second));
    }
    // A second pass, because both ends of a link must exist in fresh first. Going through the
    // children in order makes every insertion an append, so index i always equals the current
    // child count.
    for (JsNodeId member : subtree) {
      const auto& children = nodes_[member].children;
      for (std::uint32_t i = 0; i < children.size(); ++i) {
        expect_ok(fresh.insert_child(copy[member], copy[children[i]], i));
      }
    }
    // The copy of the root has no parent here, even when the original does. Equal results
    // therefore also show that the layout of a subtree depends on nothing above its root.
    expect_ok(layout::compute_layout(fresh, copy[id], width, height));
    for (JsNodeId member : subtree) {
      // Prints the fields of both layouts when tracing is on; this has to happen before the check
      // below, which aborts on the same condition.
      if (!same_result(layout::get_layout(tree_, member).value(), layout::get_layout(fresh, copy[member]).value())) {
        const layout::LayoutResult a = layout::get_layout(tree_, member).value();
        const layout::LayoutResult b = layout::get_layout(fresh, copy[member]).value();
        for (std::size_t i = 0; i < a.size(); ++i) {
          TRACE("node %u: %s %g, fresh %g\n", member, layout::kLayoutFieldNames[i].data(), a[i], b[i]);
        }
      }
      FUZZ_CHECK(
          same_result(layout::get_layout(tree_, member).value(), layout::get_layout(fresh, copy[member]).value()),
          "node %u: the layout differs from a fresh tree's", member);
    }
  }

  void check_invariants() const {
    const engine::EngineTree& engine = tree::LayoutTreeInternals::engine(tree_);
    // Compares totals, which catches a node the engine still holds although no id leads to it; the
    // loop over ids could not see such a node.
    FUZZ_CHECK(engine.node_count() == live_count_, "%zu engine nodes, %zu live ids", engine.node_count(), live_count_);
    // Runs one past the last issued id, so the next id is also required to be unknown until create
    // hands it out.
    for (JsNodeId id = 0; id < nodes_.size() + 1; ++id) {
      const auto found = tree_.find(id);
      if (!live(id)) {
        expect_not_found(found, id);
        continue;
      }
      FUZZ_CHECK(found.ok() && engine.contains(found.value()), "id %u does not resolve to a live node", id);
      const ModelNode& node = nodes_[id];
      const std::optional<engine::NodeHandle> parent = engine.parent(found.value());
      // The first comparison guarantees that both sides have a parent or neither has, so
      // node.parent is dereferenced only when it is set. Its id must be live, which remove_node
      // ensures by clearing the links of orphaned children.
      FUZZ_CHECK(
          parent.has_value() == node.parent.has_value() && (!parent || *parent == tree_.find(*node.parent).value()),
          "id %u: parent link differs", id);
      FUZZ_CHECK(engine.child_count(found.value()) == node.children.size(), "id %u: child count differs", id);
      for (std::size_t k = 0; k < node.children.size(); ++k) {
        FUZZ_CHECK(engine.child_at(found.value(), k) == tree_.find(node.children[k]).value(), "id %u: child %zu", id,
                   k);
      }
    }
  }

  // Held by reference, so the reader must outlive the harness.
  ByteReader& in_;
  LayoutTree tree_;
  // Indexed by id; entries of removed nodes stay, so the size is also the next id to be issued.
  std::vector<ModelNode> nodes_;
  std::size_t live_count_ = 0;
};

}  // namespace
}  // namespace pavona::fuzz

// Builds a new reader, tree and model for each input, so a result does not depend on the inputs
// before it. Failures do not come back through the return value: FUZZ_CHECK aborts the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pavona::fuzz::ByteReader input(data, size);
  pavona::fuzz::Harness harness(input);
  harness.run();
  return 0;
}
