// Fuzzes the engine tree: the input decodes into a sequence of tree
// operations with hostile numbers (NaN, infinities, negative, zero, huge),
// and after every operation the tree must still agree with a plain model of
// what the operations mean:
//   - every live handle resolves, every removed or never-issued one does not;
//   - parent links and child lists agree, and no cycle exists;
//   - a failed edit changes nothing and reports the error it should;
//   - a computation reaches only live nodes of its own subtree (the leaf
//     measure callback checks every node it is handed), leaves every other
//     node's layout as it was, and gives exactly the numbers that a fresh copy
//     of the subtree, with empty caches and a measure the engine does not
//     know, gives (every other computation measures through the engine's
//     own measure_text_dimensions).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "pavona_layout/engine.h"

namespace pavona::fuzz {
namespace {

using engine::AvailableSpace;
using engine::EngineError;
using engine::Layout;
using engine::Length;
using engine::LengthPercentage;
using engine::NodeHandle;
using engine::Size;
using engine::Style;
using engine::TextDimensions;

// Model numbers stay between 0 and 255, so the single byte that read_number draws can name every
// node created.
constexpr std::size_t kMaxIssued = 256;  // nodes created over one input
// Keeps the work of one step small, since check_invariants walks the parent chain of every live
// node after each operation.
constexpr std::size_t kMaxLive = 64;
constexpr std::size_t kMaxSteps = 400;

// Goes field by field through same_number instead of the defaulted ==, under which a NaN would
// make a value differ from its own copy.
bool same_edges(const engine::Edges<float>& a, const engine::Edges<float>& b) {
  return same_number(a.left, b.left) && same_number(a.right, b.right) && same_number(a.top, b.top) &&
         same_number(a.bottom, b.bottom);
}

// Covers every field of Layout. A field added there needs a comparison here too, or a difference
// in it goes unnoticed.
bool same_layout(const Layout& a, const Layout& b) {
  return a.order == b.order && same_number(a.x, b.x) && same_number(a.y, b.y) && same_number(a.width, b.width) &&
         same_number(a.height, b.height) && same_number(a.content_width, b.content_width) &&
         same_number(a.content_height, b.content_height) && same_edges(a.border, b.border) &&
         same_edges(a.padding, b.padding) && same_edges(a.margin, b.margin);
}

// Takes the layout by value, so clearing the order never touches what the tree holds. With clear
// false the layout comes back as it was.
Layout with_order(Layout layout, bool clear) {
  if (clear) layout.order = 0;
  return layout;
}

// For reading a failure: the fields of a layout.
void print_layout(const char* label, const Layout& l) {
  // %a prints the exact value in hexadecimal, so two floats that differ only in the last bit look
  // different; the six digits of %g could show them alike.
  std::fprintf(stderr,
               "  %s: x %a y %a size %a x %a content %a x %a border %a %a %a %a padding %a %a %a %a margin %a %a %a %a "
               "order %u\n",
               label, l.x, l.y, l.width, l.height, l.content_width, l.content_height, l.border.left, l.border.right,
               l.border.top, l.border.bottom, l.padding.left, l.padding.right, l.padding.top, l.padding.bottom,
               l.margin.left, l.margin.right, l.margin.top, l.margin.bottom, l.order);
}

// TextDimensions has no operator== of its own, and its sizes may be NaN.
bool same_text(const TextDimensions& a, const TextDimensions& b) {
  return same_number(a.width, b.width) && same_number(a.height, b.height);
}

// What the engine tree should hold for one node, by the meaning of the
// operations alone. Model nodes are numbered in creation order, as the
// registry numbers node ids.
struct ModelNode {
  // Kept after the node is removed, so that the stale handle can be tried against the tree again
  // and again.
  NodeHandle handle;
  bool live = true;
  // Empty for a root. It must change together with the parent's children list, as detach and
  // insert_at do.
  std::optional<std::uint32_t> parent;
  // In the same order as the engine's child list; check_invariants compares the two position by
  // position.
  std::vector<std::uint32_t> children;
  // Empty until set_text runs on the node, which corresponds to a null text_dimensions in the
  // engine.
  std::optional<TextDimensions> text;
};

class Harness;

// Handed to the leaf measure callback of a computation under test.
struct MeasureCheck {
  // Both pointers are borrowed from compute, whose locals outlive the lay_out_subtree call that
  // uses them.
  const Harness* harness;
  const std::vector<bool>* in_subtree;  // by model number
};

// Keeps the engine tree and the model side by side. An operation decodes its arguments, applies
// them to tree_, works out from nodes_ what should have happened, and only then updates nodes_.
// Whatever an operation does not check itself is left to check_invariants, or to the comparison
// with a fresh copy in compute.
class Harness {
 public:
  // The reader is held by reference and must outlive the harness.
  explicit Harness(ByteReader& input) : in_(input) {}

  void run() {
    // Emptiness is tested only between operations, so an operation started on the last bytes may
    // still ask the reader for more.
    for (std::size_t step = 0; step < kMaxSteps && !in_.empty(); ++step) {
      run_operation();
      // Checking after each operation, not once at the end, ties a failure to the operation that
      // caused it. It also shows that a refused edit left the tree as it was, since the model did
      // not move either.
      check_invariants();
    }
  }

  // The measure callback's view: the model number of a live handle, checked.
  std::uint32_t model_number(NodeHandle handle) const {
    FUZZ_CHECK(tree_.contains(handle), "measured a node that is not in the tree: %llu",
               static_cast<unsigned long long>(handle.to_u64()));
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
      // Removed entries still carry their old handle, so the live test has to come with the
      // comparison.
      if (nodes_[i].live && nodes_[i].handle == handle) return i;
    }
    FUZZ_CHECK(false, "measured a handle the model does not know");
    return 0;
  }
  const ModelNode& node(std::uint32_t number) const { return nodes_[number]; }

 private:
  // -------------------------------------------------------------------------
  // Decoding.

  Length read_length() {
    switch (in_.byte() % 3) {
      case 0:
        // The number goes in unfiltered, so sizes no stylesheet would hold reach the engine too.
        return Length::fixed(in_.length());
      case 1:
        // The value is a fraction, so a drawn 2 means 200%.
        return Length::percent(in_.length());
      default:
        return Length::auto_();
    }
  }

  LengthPercentage read_length_percentage() {
    if (in_.flag()) return LengthPercentage::percent(in_.length());
    return LengthPercentage::fixed(in_.length());
  }

  template <typename Enum>
  Enum read_enum(std::uint8_t count) {
    // count must be the number of enumerators, whose values run from 0 without gaps; a larger one
    // would produce values that name none. For Display, count 3 turns byte 7 into 1, which is
    // Grid.
    return static_cast<Enum>(in_.byte() % count);
  }

  template <typename Enum>
  std::optional<Enum> read_optional_enum(std::uint8_t count) {
    // One outcome more than there are enumerators stands for the empty value. With count 7, byte
    // 15 gives 7 and so nothing, while byte 16 gives 0, the first enumerator.
    const std::uint8_t value = in_.byte() % (count + 1);
    if (value == count) return std::nullopt;
    return static_cast<Enum>(value);
  }

  // Returns a reference so that the caller can assign to the chosen edge in place.
  template <typename T>
  T& edge(engine::Edges<T>& edges) {
    switch (in_.byte() % 4) {
      case 0:
        return edges.left;
      case 1:
        return edges.right;
      case 2:
        return edges.top;
      default:
        return edges.bottom;
    }
  }

  // A default style with a few fields changed.
  Style read_style() {
    Style style;
    // Between 0 and 11 edits. Two of them may hit the same field, in which case the later one
    // stands.
    const int edits = in_.byte() % 12;
    for (int i = 0; i < edits; ++i) edit_style(style);
    return style;
  }

  void edit_style(Style& style) {
    using namespace engine;
    // The modulus is the number of cases, with 25 falling to default. A new case needs a larger
    // modulus or it is never reached, and changing the modulus gives existing inputs another
    // meaning.
    switch (in_.byte() % 26) {
      case 0:
        style.display = read_enum<Display>(3);
        break;
      case 1:
        style.position = read_enum<Position>(2);
        break;
      case 2:
        style.overflow_x = read_enum<Overflow>(4);
        break;
      case 3:
        style.overflow_y = read_enum<Overflow>(4);
        break;
      case 4:
        style.size.width = read_length();
        break;
      case 5:
        style.size.height = read_length();
        break;
      case 6:
        style.min_size.width = read_length();
        break;
      case 7:
        style.min_size.height = read_length();
        break;
      case 8:
        style.max_size.width = read_length();
        break;
      case 9:
        style.max_size.height = read_length();
        break;
      case 10:
        style.flex_direction = read_enum<FlexDirection>(4);
        break;
      case 11:
        style.flex_wrap = read_enum<FlexWrap>(3);
        break;
      case 12:
        style.flex_grow = in_.length();
        break;
      case 13:
        style.flex_shrink = in_.length();
        break;
      case 14:
        style.flex_basis = read_length();
        break;
      case 15:
        style.align_items = read_optional_enum<AlignItems>(7);
        break;
      case 16:
        style.align_self = read_optional_enum<AlignItems>(7);
        break;
      case 17:
        style.align_content = read_optional_enum<AlignContent>(9);
        break;
      case 18:
        style.justify_content = read_optional_enum<JustifyContent>(9);
        break;
      case 19:
        // The right side of an assignment is evaluated first, so the bytes of the length are read
        // before the byte that picks the edge. The same holds for padding and border below.
        edge(style.margin) = read_length();
        break;
      case 20:
        edge(style.padding) = read_length_percentage();
        break;
      case 21:
        edge(style.border) = read_length_percentage();
        break;
      case 22:
        style.gap.width = read_length_percentage();
        break;
      case 23:
        style.gap.height = read_length_percentage();
        break;
      case 24: {
        // Read once and used four times, which gives equal margins on all sides in one edit; case
        // 19 would need at least four.
        const Length margin = read_length();
        style.margin = {margin, margin, margin, margin};
        break;
      }
      default: {
        const LengthPercentage padding = read_length_percentage();
        style.padding = {padding, padding, padding, padding};
        break;
      }
    }
  }

  AvailableSpace read_available_space() {
    // Two of the four outcomes are definite, so a definite size comes up as often as both content
    // constraints together.
    switch (in_.byte() % 4) {
      case 0:
        return AvailableSpace::max_content();
      case 1:
        return AvailableSpace::min_content();
      default:
        return AvailableSpace::definite(in_.length());
    }
  }

  // A model number: one of the nodes created so far (live or removed), or
  // the number the next node would get.
  std::uint32_t read_number() { return in_.byte() % static_cast<std::uint32_t>(nodes_.size() + 1); }

  // The handle of a live node, as a registry lookup would find it; nothing
  // for a removed or never-issued number, whose stale handle must not
  // resolve either.
  std::optional<NodeHandle> lookup(std::uint32_t number) const {
    // Covers the one number past the end that read_number can return.
    if (number >= nodes_.size()) return std::nullopt;
    const ModelNode& entry = nodes_[number];
    if (!entry.live) {
      // Each attempt to use a removed node also tests its stale handle, whatever has happened to
      // its slot since.
      FUZZ_CHECK(!tree_.contains(entry.handle), "removed node %u still resolves", number);
      return std::nullopt;
    }
    return entry.handle;
  }

  // -------------------------------------------------------------------------
  // Operations.

  void run_operation() {
    // Operations with two case labels are drawn twice as often: growing the tree, moving nodes and
    // computing layouts.
    switch (in_.byte() % 14) {
      case 0:
        create();
        break;
      case 1:
      case 2:
        create_child();
        break;
      case 3:
      case 4:
        insert(read_number(), read_number());
        break;
      case 5:
        remove_child(read_number(), read_number());
        break;
      case 6:
        remove_node(read_number());
        break;
      case 7:
        set_style(read_number());
        break;
      case 8:
        set_display(read_number());
        break;
      case 9:
        set_text(read_number());
        break;
      case 10:
        mark_dirty(read_number());
        break;
      case 11:
      case 12:
        compute(read_number());
        break;
      default:
        probe_handle();
        break;
    }
  }

  std::optional<std::uint32_t> create() {
    // The style is read before the limits are tested, so a refused creation consumes the same
    // bytes as a successful one.
    const Style style = read_style();
    if (nodes_.size() >= kMaxIssued || live_count_ >= kMaxLive) return std::nullopt;
    auto created = tree_.create_node(style);
    FUZZ_CHECK(created.ok(), "create_node failed on a valid style");
    const NodeHandle handle = created.value();
    // Slots count from 1 and live generations are odd, so a default NodeHandle, all zeros, can
    // never be a live node.
    FUZZ_CHECK((handle.generation & 1u) == 1u && handle.index != 0, "bad handle %llu",
               static_cast<unsigned long long>(handle.to_u64()));
    for (const ModelNode& other : nodes_) {
      // Only live nodes are compared here. A handle equal to that of a removed node is caught by
      // check_invariants, where the removed entry would suddenly resolve.
      FUZZ_CHECK(!(other.live && other.handle == handle), "handle given to two live nodes");
    }
    ModelNode entry;
    entry.handle = handle;
    // Appending keeps the model number equal to the index in nodes_, which the rest of the harness
    // relies on.
    nodes_.push_back(entry);
    ++live_count_;
    TRACE("create %zu\n", nodes_.size() - 1);
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }

  // Grows trees quickly: a new node appended to an existing one.
  void create_child() {
    // Read before the node is created, so it may be the number the new node is about to get. With
    // 3 nodes, byte 3 names node 3, which create then issues, and insert_at tries to put the node
    // under itself, which must be refused.
    const std::uint32_t parent = read_number();
    const std::optional<std::uint32_t> child = create();
    // Without a live parent the new node simply stays a root.
    if (!child || !lookup(parent)) return;
    insert_at(parent, *child, nodes_[parent].children.size());
  }

  void insert(std::uint32_t parent, std::uint32_t child) {
    const std::uint8_t index_byte = in_.byte();
    if (!lookup(parent) || !lookup(child)) return;
    const std::size_t count = nodes_[parent].children.size();
    // The modulus reaches one index past the valid ones. With 3 children it gives 0 to 4: a node
    // from elsewhere fits at 0 to 3, and 4 must fail. Bytes from 0xF8 up give 4294967295, far
    // outside any list.
    const std::size_t index = index_byte >= 0xF8 ? std::size_t{0xFFFFFFFFu} : index_byte % (count + 2);
    insert_at(parent, child, index);
  }

  // Both nodes must be live. The engine is called first and its answer is then judged against the
  // model, which still shows the state before the edit.
  void insert_at(std::uint32_t parent, std::uint32_t child, std::size_t index) {
    const NodeHandle parent_handle = nodes_[parent].handle;
    const NodeHandle child_handle = nodes_[child].handle;
    const auto result = tree_.insert_child_at(parent_handle, index, child_handle);
    TRACE("insert %u under %u at %zu: %s\n", child, parent, index, result.ok() ? "ok" : "refused");

    bool cycle = false;
    // The walk starts at the parent itself, so inserting a node under itself counts as a cycle. It
    // ends because the model never holds one.
    for (std::optional<std::uint32_t> a = parent; a; a = nodes_[*a].parent) cycle = cycle || *a == child;
    // Tested before the index, so an insertion that is wrong in both ways must report the cycle.
    if (cycle) {
      FUZZ_CHECK(!result.ok() && result.error().kind == EngineError::Kind::InvalidChildNode &&
                     result.error().node == child_handle,
                 "inserting %u under %u must be refused as a cycle", child, parent);
      return;
    }
    const bool already_here = nodes_[child].parent == parent;
    // A child already in this list is taken out before it is put back, so the valid range shrinks
    // by one. In a list of 3, moving one of them to index 3 must fail with a child count of 2.
    const std::size_t count = nodes_[parent].children.size() - (already_here ? 1 : 0);
    if (index > count) {
      FUZZ_CHECK(!result.ok() && result.error().kind == EngineError::Kind::ChildIndexOutOfBounds &&
                     result.error().node == parent_handle && result.error().child_index == index &&
                     result.error().child_count == count,
                 "index %zu of %zu must fail with the child-index error", index, count);
      return;
    }
    FUZZ_CHECK(result.ok(), "insert of %u under %u at %zu failed", child, parent, index);
    // Must come before the insertion, because index counts positions in the list without the
    // child. Moving a to 2 in [a, b, c] leaves [b, c] first and then gives [b, c, a].
    detach(child);
    auto& children = nodes_[parent].children;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), child);
    nodes_[child].parent = parent;
  }

  // Changes the model only; the matching engine edit has already been made by the caller. A root
  // is left alone.
  void detach(std::uint32_t child) {
    if (!nodes_[child].parent) return;
    auto& siblings = nodes_[*nodes_[child].parent].children;
    // Needs the parent link to find the list, so the link is reset only afterwards.
    std::erase(siblings, child);
    nodes_[child].parent.reset();
  }

  void remove_child(std::uint32_t parent, std::uint32_t child) {
    const auto parent_handle = lookup(parent);
    const auto child_handle = lookup(child);
    if (!parent_handle || !child_handle) return;
    const auto result = tree_.remove_child(*parent_handle, *child_handle);
    TRACE("remove child %u from %u: %s\n", child, parent, result.ok() ? "ok" : "refused");
    // Also true when the child is a root or when both numbers name the same node, since an empty
    // parent equals no number.
    if (nodes_[child].parent != parent) {
      FUZZ_CHECK(!result.ok() && result.error().kind == EngineError::Kind::InvalidChildNode,
                 "removing %u from %u, which is not its parent, must fail", child, parent);
      return;
    }
    FUZZ_CHECK(result.ok(), "removing child %u from %u failed", child, parent);
    detach(child);
  }

  void remove_node(std::uint32_t number) {
    const auto handle = lookup(number);
    if (!handle) return;
    // Returns nothing to check, so its effect is judged by the check_invariants call that follows.
    tree_.remove_node(*handle);
    TRACE("remove node %u\n", number);
    detach(number);
    // The children outlive the node as roots. Their links must go before the list is cleared, as
    // the list is what finds them.
    for (std::uint32_t child : nodes_[number].children) nodes_[child].parent.reset();
    nodes_[number].children.clear();
    // The entry is marked and not erased, since erasing it would renumber every later node.
    nodes_[number].live = false;
    nodes_[number].text.reset();
    --live_count_;
  }

  void set_style(std::uint32_t number) {
    const Style style = read_style();
    if (const auto handle = lookup(number)) {
      // The model keeps no styles. A style change that fails to drop cached results shows up in
      // compute, when the fresh copy gives other numbers.
      tree_.set_style(*handle, style);
      TRACE("set style of %u\n", number);
    }
  }

  void set_display(std::uint32_t number) {
    const bool none = in_.flag();
    const auto handle = lookup(number);
    if (!handle) return;
    // A copy, because the tree hands out a const reference, which holds only until the style is
    // set again.
    Style style = tree_.style(*handle);
    // Showing a node makes it flex even if it was a grid before; the earlier display is not
    // remembered.
    style.display = none ? engine::Display::None : engine::Display::Flex;
    tree_.set_style(*handle, style);
    TRACE("set display of %u to %s\n", number, none ? "none" : "flex");
  }

  void set_text(std::uint32_t number) {
    // Braces evaluate from left to right, so the width is read before the height. The node may
    // have children: it then keeps the text, but must not be measured.
    const TextDimensions text{in_.length(), in_.length()};
    const auto handle = lookup(number);
    if (!handle) return;
    tree_.set_text_dimensions(*handle, text);
    TRACE("set text of %u to %g x %g\n", number, text.width, text.height);
    nodes_[number].text = text;
  }

  void mark_dirty(std::uint32_t number) {
    if (const auto handle = lookup(number)) {
      // Leaves the model alone, since discarding caches must not change any result of a later
      // computation.
      tree_.mark_dirty(*handle);
      TRACE("mark dirty %u\n", number);
    }
  }

  // Any 64-bit pattern as a handle: it resolves exactly when it is the
  // handle of a live node.
  void probe_handle() {
    NodeHandle handle;
    if (in_.flag() && !nodes_.empty()) {
      handle = nodes_[in_.byte() % nodes_.size()].handle;
      // Tries the handle itself and its two neighbours: from generation 3 it gives 3, 4 or 5. An
      // even generation is never live, while the next odd one may belong to a later node in the
      // same slot.
      handle.generation += in_.byte() % 3;
    } else {
      handle.index = in_.u32();
      handle.generation = in_.u32();
    }
    bool live = false;
    // The expected answer comes from the model alone, so a handle built from random numbers that
    // happens to match a live node is judged correctly too.
    for (const ModelNode& entry : nodes_) live = live || (entry.live && entry.handle == handle);
    FUZZ_CHECK(tree_.contains(handle) == live, "handle %llu resolves: %d, live: %d",
               static_cast<unsigned long long>(handle.to_u64()), tree_.contains(handle), live);
  }

  // Runs inside lay_out_subtree, possibly on another thread while compute waits, so it only reads
  // the harness. Its answer depends on the text alone, like that of the other two measures, which
  // is why their results can be compared.
  static Size<float> measure(void* data, const engine::MeasureInput& input) {
    const auto& check = *static_cast<const MeasureCheck*>(data);
    const std::uint32_t number = check.harness->model_number(input.node);
    FUZZ_CHECK((*check.in_subtree)[number], "measured node %u outside the subtree being laid out", number);
    const ModelNode& entry = check.harness->node(number);
    FUZZ_CHECK(entry.children.empty(), "measured node %u, which has children", number);
    FUZZ_CHECK(entry.text.has_value() == (input.text != nullptr), "text dimensions of %u not handed over", number);
    if (input.text == nullptr) return {0.0f, 0.0f};
    FUZZ_CHECK(same_text(*entry.text, *input.text), "wrong text dimensions for %u", number);
    return {input.text->width, input.text->height};
  }

  // Makes no checks because the handles it receives belong to the copy's tree, which the model
  // knows nothing about.
  static Size<float> fresh_measure(void*, const engine::MeasureInput& input) {
    if (input.text == nullptr) return {0.0f, 0.0f};
    return {input.text->width, input.text->height};
  }

  // Model numbers of a subtree, parents before children.
  std::vector<std::uint32_t> subtree_of(std::uint32_t root) const {
    std::vector<std::uint32_t> order{root};
    // order serves as both queue and result. The loop goes by index because push_back may move the
    // elements and invalidate iterators. The root stays in front, which compare_with_fresh_copy
    // relies on.
    for (std::size_t i = 0; i < order.size(); ++i) {
      for (std::uint32_t child : nodes_[order[i]].children) order.push_back(child);
    }
    return order;
  }

  void compute(std::uint32_t number) {
    const Size<AvailableSpace> space{read_available_space(), read_available_space()};
    const auto root = lookup(number);
    if (!root) return;

    const std::vector<std::uint32_t> subtree = subtree_of(number);
    std::vector<bool> in_subtree(nodes_.size(), false);
    for (std::uint32_t member : subtree) in_subtree[member] = true;
    // Indexed by model number. Entries for removed nodes and for members of the subtree stay
    // default and are never compared.
    std::vector<std::pair<Layout, Layout>> before(nodes_.size());
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
      if (nodes_[i].live && !in_subtree[i]) {
        // Copied before the computation, since unrounded_layout returns a reference into the tree.
        before[i] = {tree_.unrounded_layout(nodes_[i].handle), tree_.rounded_layout(nodes_[i].handle)};
      }
    }

    TRACE("compute %u in %d:%g x %d:%g\n", number, static_cast<int>(space.width.kind), space.width.value,
          static_cast<int>(space.height.kind), space.height.value);
    MeasureCheck check{this, &in_subtree};
    // Every other computation measures through the engine's own
    // measure_text_dimensions, which lets it ask text leaves fewer questions
    // (and checks nothing); the fresh copy never does.
    const bool text_only = ++computations_ % 2 == 0;
    // Failure with TreeTooDeep cannot occur, as at most 64 live nodes make at most 64 levels,
    // below either value of kMaxLayoutDepth.
    FUZZ_CHECK(text_only ? tree_.lay_out_subtree(*root, space, &engine::measure_text_dimensions, nullptr).ok()
                         : tree_.lay_out_subtree(*root, space, &Harness::measure, &check).ok(),
               "lay_out_subtree failed");

    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
      if (!nodes_[i].live || in_subtree[i]) continue;
      FUZZ_CHECK(same_layout(before[i].first, tree_.unrounded_layout(nodes_[i].handle)) &&
                     same_layout(before[i].second, tree_.rounded_layout(nodes_[i].handle)),
                 "laying out %u changed node %u outside its subtree", number, i);
    }
    compare_with_fresh_copy(subtree, space);
  }

  // Rebuilds the subtree in a new tree (nothing cached), lays it out the same
  // way and demands the very same numbers, rounded and unrounded.
  void compare_with_fresh_copy(const std::vector<std::uint32_t>& subtree, Size<AvailableSpace> space) {
    engine::EngineTree fresh;
    // Maps model numbers to handles in the new tree; only the places of subtree members are
    // filled.
    std::vector<NodeHandle> copy(nodes_.size());
    for (std::uint32_t member : subtree) {
      const NodeHandle original = nodes_[member].handle;
      // Style and text come from the tree under test, so the comparison is about the layout
      // computed from them.
      copy[member] = fresh.create_node(tree_.style(original)).value();
      if (const TextDimensions* text = tree_.text_dimensions(original)) {
        fresh.set_text_dimensions(copy[member], *text);
      }
    }
    // A second pass, because linking needs the handles of parent and child, and a parent is
    // created before its children.
    for (std::uint32_t member : subtree) {
      const auto& children = nodes_[member].children;
      for (std::size_t i = 0; i < children.size(); ++i) {
        // Children go in by ascending index, so each insertion appends and the order of the
        // original is kept.
        FUZZ_CHECK(fresh.insert_child_at(copy[member], i, copy[children[i]]).ok(), "copy failed");
      }
    }
    FUZZ_CHECK(fresh.lay_out_subtree(copy[subtree.front()], space, &Harness::fresh_measure, nullptr).ok(),
               "lay_out_subtree failed on the copy");
    for (std::uint32_t member : subtree) {
      const NodeHandle original = nodes_[member].handle;
      // The root's order is its place among its parent's children, which the
      // copy's root does not have.
      const bool is_root = member == subtree.front();
      // Only the order is cleared for the root; its position and sizes must still match.
      const Layout unrounded = with_order(tree_.unrounded_layout(original), is_root);
      const Layout fresh_unrounded = with_order(fresh.unrounded_layout(copy[member]), is_root);
      if (!same_layout(unrounded, fresh_unrounded)) {
        print_layout("incremental", unrounded);
        print_layout("fresh", fresh_unrounded);
      }
      FUZZ_CHECK(same_layout(unrounded, fresh_unrounded),
                 "node %u: unrounded layout differs from a recomputation with empty caches", member);
      FUZZ_CHECK(same_layout(with_order(tree_.rounded_layout(original), is_root),
                             with_order(fresh.rounded_layout(copy[member]), is_root)),
                 "node %u: rounded layout differs from a recomputation with empty caches", member);
    }
  }

  // -------------------------------------------------------------------------
  // Invariants.

  void check_invariants() const {
    // Catches nodes that the tree holds but no handle in the model would reveal.
    FUZZ_CHECK(tree_.node_count() == live_count_, "%zu nodes in the tree, %zu live", tree_.node_count(), live_count_);
    for (std::uint32_t i = 0; i < nodes_.size(); ++i) {
      const ModelNode& entry = nodes_[i];
      // Includes removed nodes, so every stale handle is tried again after every operation.
      FUZZ_CHECK(tree_.contains(entry.handle) == entry.live, "node %u: resolves %d, live %d", i,
                 tree_.contains(entry.handle), entry.live);
      if (!entry.live) continue;

      const std::optional<NodeHandle> parent = tree_.parent(entry.handle);
      FUZZ_CHECK(parent.has_value() == entry.parent.has_value(), "node %u: parent link differs", i);
      if (parent) {
        FUZZ_CHECK(*parent == nodes_[*entry.parent].handle && tree_.contains(*parent), "node %u: wrong parent", i);
        const auto& siblings = nodes_[*entry.parent].children;
        // Exactly once: a move that left the child in its old place would give two.
        FUZZ_CHECK(std::count(siblings.begin(), siblings.end(), i) == 1, "node %u: not once in its parent", i);
      }
      // Comes before the loop below, so that child_at is only asked for positions that exist.
      FUZZ_CHECK(tree_.child_count(entry.handle) == entry.children.size(), "node %u: %zu children, expected %zu", i,
                 tree_.child_count(entry.handle), entry.children.size());
      for (std::size_t k = 0; k < entry.children.size(); ++k) {
        const std::uint32_t child = entry.children[k];
        FUZZ_CHECK(nodes_[child].live && nodes_[child].parent == i, "model: child %u of %u", child, i);
        FUZZ_CHECK(tree_.child_at(entry.handle, k) == nodes_[child].handle, "node %u: child %zu differs", i, k);
      }
      const TextDimensions* text = tree_.text_dimensions(entry.handle);
      // The null test comes first, so same_text runs only when both sides have a text.
      FUZZ_CHECK((text != nullptr) == entry.text.has_value() && (text == nullptr || same_text(*text, *entry.text)),
                 "node %u: text dimensions differ", i);

      // No cycle: the chain of parents ends within the number of live nodes.
      std::size_t steps = 0;
      // In a chain of 3 live nodes the deepest has 2 ancestors, well within the limit of 3. In a
      // loop the count passes the limit and fails, where the walk would otherwise never end.
      for (std::optional<NodeHandle> up = parent; up; up = tree_.parent(*up)) {
        FUZZ_CHECK(++steps <= live_count_, "node %u: its parent chain loops", i);
      }
    }
  }

  ByteReader& in_;
  engine::EngineTree tree_;
  // Entries are only ever appended, one per node created, and keep their place after removal.
  std::vector<ModelNode> nodes_;
  // Counts computations on live nodes only; its parity picks the measure.
  std::uint64_t computations_ = 0;
  // The number of live entries in nodes_, kept in step by create and remove_node.
  std::size_t live_count_ = 0;
};

}  // namespace
}  // namespace pavona::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pavona::fuzz::ByteReader input(data, size);
  // A new harness for each input, so no state carries over and an input replays the same way on
  // its own.
  pavona::fuzz::Harness harness(input);
  harness.run();
  return 0;
}
