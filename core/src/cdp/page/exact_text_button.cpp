// The page session's search for a button by its text.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "cdp/page/page_session.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr int TEXT_NODE = 3;
// Counted in steps up from the text node, which is tested too, so at most nine nodes are looked
// at.
constexpr int MAX_TEXT_DEPTH = 8;
constexpr int MAX_HIT_DEPTH = 15;

// The value of a node's last attribute of that name.
std::optional<std::string> attribute(const Json& node, std::string_view name) {
  const Json::array_t& pairs = array_at(node, "attributes");
  std::optional<std::string> value;
  // The list is flat, each name followed by its value: ["class", "primary", "disabled", ""] is
  // read at 0 and 2. A name left over at the end without a value is ignored.
  for (size_t index = 0; index + 1 < pairs.size(); index += 2) {
    // A value that is not a string becomes "", so the attribute still counts as present, which is
    // what the test for `disabled` goes by.
    if (as_string(pairs[index]) == name) value = as_string(pairs[index + 1]).value_or("");
  }
  return value;
}

bool is_button_of_class(const Json& node, std::string_view required_class) {
  if (!equals_ignoring_ascii_case(text_at(node, "nodeName"), "button")) return false;
  const std::string classes = attribute(node, "class").value_or("");
  // The class has to be a whole word of the list: "btn" is not found in "btn-primary large".
  return required_class.empty() || std::ranges::count(split_whitespace(classes), required_class) > 0;
}

// Every node of a tab, those in shadow roots and frames included.
class FlatDocument {
 public:
  explicit FlatDocument(const PageSession& page) {
    page.execute("DOM.enable");
    reply_ = page.execute("DOM.getFlattenedDocument", {{"depth", -1}, {"pierce", true}});
    if (!member(reply_, "nodes").is_array()) throw Error("DOM.getFlattenedDocument missing nodes");
    for (const Json& node : array_at(reply_, "nodes")) {
      // The map points into `reply_`, which must not change after this loop. A node without an id
      // is still searched for text, but no climb can pass through it.
      if (const auto id = integer_at(node, "nodeId")) nodes_[*id] = &node;
    }
  }

  const Json* find_button(std::string_view text, std::string_view required_class) const {
    for (const Json& node : array_at(reply_, "nodes")) {
      // Only surrounding whitespace is forgiven: " Publish " matches "Publish", "Publish now" does
      // not. Text nodes are compared one by one, so a label split over two of them is not found.
      if (integer_at(node, "nodeType") != TEXT_NODE || trim(text_at(node, "nodeValue")) != text) continue;
      const auto is_wanted = [&](const Json& ancestor) { return is_button_of_class(ancestor, required_class); };
      // Matching text outside a fitting button does not end the search; the next text node is
      // tried.
      if (const Json* button = closest(&node, MAX_TEXT_DEPTH, is_wanted)) return button;
    }
    return nullptr;
  }

  bool is_within(std::optional<int64_t> node_id, const Json& container) const {
    // Comparing addresses works because `container` and the map's entries both lie in `reply_`. No
    // id, or one the map lacks, gives false.
    return closest(find(node_id), MAX_HIT_DEPTH, [&](const Json& ancestor) { return &ancestor == &container; });
  }

 private:
  const Json* find(std::optional<int64_t> id) const {
    const auto found = id ? nodes_.find(*id) : nodes_.end();
    return found == nodes_.end() ? nullptr : found->second;
  }

  // The first of `node` and its nearest `levels` ancestors that `matches`.
  const Json* closest(const Json* node, int levels, const std::function<bool(const Json&)>& matches) const {
    // A missing or unknown parent id makes `find` return null, which ends the climb.
    for (; node && levels >= 0; node = find(integer_at(*node, "parentId")), --levels) {
      if (matches(*node)) return node;
    }
    return nullptr;
  }

  Json reply_;
  std::unordered_map<int64_t, const Json*> nodes_;
};

struct Point {
  double x = 0;
  double y = 0;
};

Point centre_of(const PageSession& page, const Json& button) {
  const Json box = page.execute("DOM.getBoxModel", {{"nodeId", member(button, "nodeId")}});
  const Json& corners = member(box, "model", "content");
  if (!corners.is_array()) throw Error("publish button has no rendered box");
  if (corners.size() != 8) throw Error("publish button returned an invalid box model");
  Point centre;
  for (size_t index = 0; index < corners.size(); index += 2) {
    // The eight numbers are four x, y corners, and each adds a quarter. For (10, 20), (110, 20),
    // (110, 60) and (10, 60) the centre is (60, 40).
    centre.x += as_number(corners[index]).value_or(0) / 4;
    centre.y += as_number(corners[index + 1]).value_or(0) / 4;
  }
  return centre;
}

// Boxes are measured from the viewport's corner, but this command measures from the document's.
std::optional<int64_t> node_at(const PageSession& page, Point point) {
  const Json metrics = page.execute("Page.getLayoutMetrics");
  const Json& viewport = member(metrics, "cssVisualViewport");
  // With the page scrolled down by 600, a point at y = 40 is asked for at y = 640. Fractions are
  // rounded because the command takes whole numbers.
  const Json request = {{"x", std::llround(point.x + number_at(viewport, "pageX").value_or(0))},
                        {"y", std::llround(point.y + number_at(viewport, "pageY").value_or(0))},
                        {"includeUserAgentShadowDOM", true},
                        {"ignorePointerEventsNone", false}};
  try {
    return integer_at(page.execute("DOM.getNodeForLocation", request), "nodeId");
  } catch (const Error& failure) {
    // Nothing at the point is an answer, not a failure: the caller then reports `hit_owned` as
    // false. Other errors go on to the caller.
    if (contains(failure.what(), "No node found at given location")) return std::nullopt;
    throw;
  }
}

}  // namespace

Json PageSession::flattened_exact_text_button(std::string_view text, std::string_view required_class) const {
  snapshot_before();
  const FlatDocument document(*this);
  const Json* button = document.find_button(text, required_class);
  if (!button) return {{"ok", false}, {"reason", "exact rendered button not found"}};
  const auto backend_node_id = integer_at(*button, "backendNodeId");
  if (!backend_node_id) throw Error("publish button has no stable backend node id");

  const Point centre = centre_of(*this, *button);
  // The hit test asks the live page, while the climb uses the tree fetched earlier. An element
  // covering the button, or one added since the fetch, therefore gives false.
  const bool hit_owned = document.is_within(node_at(*this, centre), *button);
  return {{"ok", true},
          {"text", text},
          {"node_id", member(*button, "nodeId")},
          {"backend_node_id", *backend_node_id},
          {"class_name", attribute(*button, "class").value_or("")},
          {"disabled", attribute(*button, "disabled") || attribute(*button, "aria-disabled") == "true"},
          {"x", centre.x},
          {"y", centre.y},
          {"hit_owned", hit_owned},
          {"source", "cdp_flattened_dom"}};
}

}  // namespace vemra
