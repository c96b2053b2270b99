// The engine level of the conformance check: every browser-rendered fixture
// of tests/fixtures is built as an engine tree with translated styles and
// laid out; each node's unrounded box must lie within 0.1 px of the
// browser's, on a fresh tree and again after mark_dirty on the last leaf and
// a recomputation. A fixture that is within 0.1 px only of the browser's
// fine boxes (rendered at a larger scale, see tools/fixtures/generate.js) is
// a rounding tie, counted apart. Fixtures that do not pass yet are listed in
// tests/fixtures/known-failures-{flex,grid}.txt with the level "engine"; an
// unlisted failure fails the test, and so does a listed fixture that passes.
//
// With PAVONA_CONFORMANCE_REPORT=FILE the result of every fixture is also
// written to FILE (NAME pass|fail), for tools/fixtures/update-known-failures.js.
// With PAVONA_CONFORMANCE_SHOW=NAME[,NAME...] every difference of the named
// fixtures is printed, listed or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_json.h"
#include "pavona_layout/engine.h"
#include "pavona_layout/style.h"

namespace {

using pavona::engine::AvailableSpace;
using pavona::engine::EngineTree;
using pavona::engine::Layout;
using pavona::engine::MeasureInput;
using pavona::engine::NodeHandle;
using pavona::engine::Size;
using pavona::engine::TextDimensions;
using pavona::testing::JsonValue;

constexpr float kTolerance = 0.1f;
const std::filesystem::path kFixtureDir = std::filesystem::path(PAVONA_SOURCE_DIR) / "tests" / "fixtures";

// A file that cannot be opened gives an empty string, not an error. A missing known-failures list
// therefore reads as an empty one, and its fixtures then show up as unlisted failures.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the key exists matters, not just its text: an absent key lets translate use the field's
// initial value, while an unrecognised text gets the field's fallback.
std::optional<std::string> text_field(const JsonValue& style, std::string_view key) {
  const JsonValue* v = style.find(key);
  if (v == nullptr) return std::nullopt;
  return v->string;
}

// An absent number must stay absent and not become 0: translate turns a missing flexShrink into 1,
// but keeps a given 0.
std::optional<double> number_field(const JsonValue& style, std::string_view key) {
  const JsonValue* v = style.find(key);
  if (v == nullptr) return std::nullopt;
  return v->number;
}

std::optional<pavona::style::Dimension> dimension_field(const JsonValue& style, std::string_view key) {
  const JsonValue* v = style.find(key);
  if (v == nullptr) return std::nullopt;
  return pavona::style::Dimension{(*v)["value"].number, (*v)["unit"].string};
}

std::optional<pavona::style::Edges> edges_field(const JsonValue& style, std::string_view key) {
  const JsonValue* v = style.find(key);
  if (v == nullptr) return std::nullopt;
  // The values are positional, in the order top, right, bottom, left, and must match the member
  // order of style::Edges. The engine's own edges, filled in translate, go left, right, top,
  // bottom. A side that the fixture leaves out counts as 0 there.
  return pavona::style::Edges{number_field(*v, "top"), number_field(*v, "right"), number_field(*v, "bottom"),
                              number_field(*v, "left")};
}

// The LayoutStyle record that the JavaScript reader would make of the style.
pavona::style::LayoutStyle layout_style(const JsonValue& s) {
  // A key of the fixture's style that no line here reads is dropped without any failure, so a new
  // style field needs a line here as well as one in translate.
  pavona::style::LayoutStyle style;
  style.position = text_field(s, "position");
  style.display = text_field(s, "display");
  style.overflow = text_field(s, "overflow");
  style.width = dimension_field(s, "width");
  style.height = dimension_field(s, "height");
  style.min_width = dimension_field(s, "minWidth");
  style.min_height = dimension_field(s, "minHeight");
  style.max_width = dimension_field(s, "maxWidth");
  style.max_height = dimension_field(s, "maxHeight");
  style.flex_direction = text_field(s, "flexDirection");
  style.flex_wrap = text_field(s, "flexWrap");
  style.flex_grow = number_field(s, "flexGrow");
  style.flex_shrink = number_field(s, "flexShrink");
  style.flex_basis = dimension_field(s, "flexBasis");
  style.align_items = text_field(s, "alignItems");
  style.align_self = text_field(s, "alignSelf");
  style.align_content = text_field(s, "alignContent");
  style.justify_content = text_field(s, "justifyContent");
  style.margin = edges_field(s, "margin");
  style.padding = edges_field(s, "padding");
  style.border = edges_field(s, "border");
  style.gap = number_field(s, "gap");
  style.column_gap = number_field(s, "columnGap");
  style.row_gap = number_field(s, "rowGap");
  return style;
}

// Gives back the size recorded in the fixture whatever space is offered, so text never wraps in
// this test. A node without text measures 0 by 0.
Size<float> measure_text(void*, const MeasureInput& input) {
  if (input.text == nullptr) return {0.0f, 0.0f};
  return {input.text->width, input.text->height};
}

struct Fixture {
  std::string name;
  std::vector<std::string> tags;
  const JsonValue* data;
};

// The two vectors run in parallel: ids[i] is the engine node built from nodes[i], and index 0 is
// the root. The pointers lead into the parsed documents, which must outlive this object.
struct BuiltTree {
  EngineTree tree;
  std::vector<NodeHandle> ids;          // pre-order
  std::vector<const JsonValue*> nodes;  // pre-order
};

// Records the node before it descends, which is what makes the vectors pre-order. Each child's
// subtree is complete before the child is attached to its parent.
void build(BuiltTree& built, const JsonValue& node) {
  const NodeHandle id = built.tree.create_node(pavona::style::translate(layout_style(node["style"]))).value();
  built.ids.push_back(id);
  built.nodes.push_back(&node);
  if (const JsonValue* text = node.find("text")) {
    built.tree.set_text_dimensions(
        id, TextDimensions{static_cast<float>(text->array[0].number), static_cast<float>(text->array[1].number)});
  }
  std::size_t index = 0;
  for (const JsonValue& child : node["children"].array) {
    // The child will be the first entry its own build call appends, so its position is the size
    // before that call. If the root has child A and A has child B, the slot for A is 1; afterwards
    // the vector holds three ids and its last one is B, not A.
    const std::size_t child_slot = built.ids.size();
    build(built, child);
    EXPECT_TRUE(built.tree.insert_child_at(id, index++, built.ids[child_slot]).ok());
  }
}

// What a check found: differences beyond the tolerance from both the
// browser's box and its fine box (problems), and differences from the
// browser's box alone (ties: Chromium's 1/64 px steps add up where the fine
// box, rendered at a larger scale, agrees with ours).
struct Outcome {
  std::vector<std::string> problems;
  // Counts differing values, not fixtures, over both passes: one value that ties in the fresh pass
  // and again after mark_dirty adds 2. The test only asks whether it is above 0.
  int ties = 0;
};

void compare(const BuiltTree& built, const char* pass, Outcome& outcome) {
  // These names, the array of computed values below and the fixture's "browser" and "fine" arrays
  // share one order of twelve entries. A change to one of them has to be made in all.
  static const char* const kFields[] = {
      "x",           "y",         "width",       "height",       "paddingTop", "paddingRight", "paddingBottom",
      "paddingLeft", "borderTop", "borderRight", "borderBottom", "borderLeft"};
  for (std::size_t i = 0; i < built.ids.size(); ++i) {
    const Layout& l = built.tree.unrounded_layout(built.ids[i]);
    const float got[12] = {l.x,
                           l.y,
                           l.width,
                           l.height,
                           l.padding.top,
                           l.padding.right,
                           l.padding.bottom,
                           l.padding.left,
                           l.border.top,
                           l.border.right,
                           l.border.bottom,
                           l.border.left};
    const std::vector<JsonValue>& want = (*built.nodes[i])["browser"].array;
    const JsonValue* fine = built.nodes[i]->find("fine");
    for (std::size_t k = 0; k < 12; ++k) {
      const double expected = want[k].number;
      // The bound is inclusive. A computed NaN compares false with everything, so it is reported
      // as a problem and cannot slip through.
      const auto within = [&](double value) { return std::fabs(static_cast<double>(got[k]) - value) <= kTolerance; };
      if (within(expected)) continue;
      // With a computed 10, a browser value of 10.15 and a fine value of 10.02, the first
      // difference of 0.15 is too large but the second of 0.02 is not, so this is a tie. Without a
      // fine box the same value would be a problem.
      if (fine != nullptr && within(fine->array[k].number)) {
        ++outcome.ties;
        continue;
      }
      std::ostringstream line;
      line << pass << ": node " << i << " " << kFields[k] << " is " << got[k] << ", browser " << expected;
      outcome.problems.push_back(line.str());
    }
  }
}

Outcome check(const JsonValue& fixture) {
  BuiltTree built;
  build(built, fixture["root"]);
  const JsonValue& available = fixture["available"];
  const Size<AvailableSpace> space{AvailableSpace::definite(static_cast<float>(available["width"].number)),
                                   available["height"].is_null()
                                       ? AvailableSpace::max_content()
                                       : AvailableSpace::definite(static_cast<float>(available["height"].number))};
  Outcome outcome;
  EXPECT_TRUE(built.tree.lay_out_subtree(built.ids[0], space, measure_text, nullptr).ok());
  compare(built, "fresh", outcome);
  // A tree that is already wrong when fresh is not laid out again, so the same differences are not
  // listed twice. Ties do not stop the check and carry over into the second pass.
  if (!outcome.problems.empty()) return outcome;

  // Keeps the last match in pre-order, which is the leaf reached by taking the last child at each
  // level; for a root alone it stays 0.
  std::size_t last_leaf = 0;
  for (std::size_t i = 0; i < built.nodes.size(); ++i) {
    if ((*built.nodes[i])["children"].array.empty()) last_leaf = i;
  }
  // Only this leaf and its ancestors lose their cached results. The second computation therefore
  // has to combine fresh results with those still cached in the rest of the tree, and must arrive
  // at the same boxes.
  built.tree.mark_dirty(built.ids[last_leaf]);
  EXPECT_TRUE(built.tree.lay_out_subtree(built.ids[0], space, measure_text, nullptr).ok());
  compare(built, "after mark_dirty", outcome);
  return outcome;
}

// NAME -> levels, from both known-failures lists.
std::map<std::string, std::set<std::string>> read_known_failures() {
  std::map<std::string, std::set<std::string>> known;
  for (const char* file : {"known-failures-flex.txt", "known-failures-grid.txt"}) {
    std::istringstream lines(read_file(kFixtureDir / file));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      // A line holds a name, a tag and a comma-separated list of levels. If the third word is
      // missing, the failed read leaves the default in place and the fixture is listed for both
      // levels.
      std::string name, tag, levels = "engine,api";
      if (!(words >> name) || name[0] == '#') continue;
      words >> tag >> levels;
      // A name that occurs more than once, in one list or in both, collects the levels of all its
      // lines.
      std::set<std::string>& entry = known[name];
      std::istringstream parts(levels);
      std::string level;
      while (std::getline(parts, level, ',')) entry.insert(level);
    }
  }
  return known;
}

TEST(Conformance, EveryFixtureWithinATenthOfAPixelOfTheBrowser) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtureDir)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // The order of a directory iterator is unspecified; sorting keeps the report and the printed
  // output in the same order from run to run.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no fixtures in " << kFixtureDir;

  std::vector<JsonValue> documents;
  documents.reserve(files.size());
  for (const auto& file : files) {
    std::string error;
    std::optional<JsonValue> document = pavona::testing::parse_json(read_file(file), error);
    // An unparsable file ends the test at once, before any fixture is checked, so the totals never
    // describe a partial set.
    ASSERT_TRUE(document.has_value()) << file << ": " << error;
    documents.push_back(std::move(*document));
  }

  const auto known = read_known_failures();
  const char* report_path = std::getenv("PAVONA_CONFORMANCE_REPORT");
  std::ofstream report;
  if (report_path != nullptr) report.open(report_path);
  std::set<std::string> shown;
  // Names are split at commas and not trimmed, so a space after a comma would become part of the
  // next name and match no fixture.
  if (const char* show = std::getenv("PAVONA_CONFORMANCE_SHOW")) {
    std::istringstream names(show);
    std::string name;
    while (std::getline(names, name, ',')) shown.insert(name);
  }

  // A tie is not included in pass, so the failures are total minus pass minus ties.
  struct Counts {
    int pass = 0, ties = 0, total = 0;
  };
  std::map<std::string, Counts> per_tag;
  Counts all;
  std::vector<std::string> tie_names;
  std::vector<std::string> unexpected, now_passing;
  for (const JsonValue& document : documents) {
    for (const JsonValue& fixture : document["cases"].array) {
      // A fixture with a "deviation" entry is left out entirely: it is not laid out, counted or
      // written to the report.
      if (fixture.find("deviation") != nullptr) continue;
      const std::string& name = fixture["name"].string;
      const Outcome outcome = check(fixture);
      const std::vector<std::string>& problems = outcome.problems;
      const bool pass = problems.empty();
      // A tie is a kind of pass: it goes into the report as "pass", and a fixture listed as
      // failing that now ties has to leave the list.
      const bool tie = pass && outcome.ties > 0;
      if (tie) tie_names.push_back(name);
      if (shown.count(name) > 0) {
        std::cout << "[fixture] " << name
                  << (!pass ? ":\n"
                      : tie ? ": passes against the fine boxes only\n"
                            : ": passes\n");
        for (const std::string& problem : problems) std::cout << "[fixture]   " << problem << "\n";
      }
      const auto listed = known.find(name);
      // Only the level "engine" excuses a failure here; a fixture listed for "api" alone still
      // counts as unlisted.
      const bool listed_engine = listed != known.end() && listed->second.count("engine") > 0;
      if (!pass && !listed_engine) {
        std::string text = name + ":";
        // Quotes at most four differences, since one misplaced node can shift many others.
        // PAVONA_CONFORMANCE_SHOW prints them all.
        for (std::size_t i = 0; i < problems.size() && i < 4; ++i) text += " " + problems[i] + ";";
        unexpected.push_back(text);
      }
      if (pass && listed_engine) now_passing.push_back(name);
      if (report.is_open()) report << name << (pass ? " pass\n" : " fail\n");
      const auto count = [&](Counts& counts) {
        ++counts.total;
        // Ties are tested first because a tie also has pass set and would otherwise be counted as
        // a plain pass.
        if (tie)
          ++counts.ties;
        else if (pass)
          ++counts.pass;
      };
      count(all);
      // A fixture with several tags is counted once under each, so the totals per tag can add up
      // to more than the overall total.
      for (const JsonValue& tag : fixture["tags"].array) count(per_tag[tag.string]);
    }
  }

  std::cout << "conformance (engine level) per tag:\n";
  for (const auto& [tag, counts] : per_tag) {
    // Pads the tag to 16 columns, so a tag of 4 letters gets 12 spaces; a tag of 16 or more still
    // gets one.
    std::cout << "  " << tag << std::string(tag.size() < 16 ? 16 - tag.size() : 1, ' ') << counts.pass << "/"
              << counts.total;
    if (counts.ties > 0) std::cout << " (" << counts.ties << " rounding ties)";
    std::cout << "\n";
  }
  for (const std::string& name : tie_names) {
    std::cout << "  rounding tie: " << name << ": within " << kTolerance << " px of the fine boxes only\n";
  }
  std::cout << "conformance: " << all.pass << "/" << all.total << " fixtures pass, " << all.ties << " rounding ties\n";

  const char* refresh = "refresh the lists with: node tools/fixtures/update-known-failures.js";
  // Each of the two lists is cut off separately after this many entries. When either is longer,
  // the failure after the loops gives both full counts.
  constexpr std::size_t kShown = 40;
  for (std::size_t i = 0; i < unexpected.size() && i < kShown; ++i) {
    // ADD_FAILURE does not end the test, so every entry up to the limit is reported in one run,
    // and the hint on refreshing the lists comes once at the end.
    ADD_FAILURE() << "not a known failure: " << unexpected[i];
  }
  for (std::size_t i = 0; i < now_passing.size() && i < kShown; ++i) {
    ADD_FAILURE() << "listed as failing but passes: " << now_passing[i];
  }
  if (unexpected.size() > kShown || now_passing.size() > kShown) {
    ADD_FAILURE() << unexpected.size() << " unlisted failures and " << now_passing.size() << " listed passes in all";
  }
  if (!unexpected.empty() || !now_passing.empty()) ADD_FAILURE() << refresh;
}

}  // namespace
