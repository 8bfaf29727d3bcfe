// Reads HTML from anyone as a browser does. Nothing recurses, so no depth of nesting can overflow the stack.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemra {

struct HtmlAttribute {
  std::string name;
  std::string value;
};

// An element or a run of text. It finds its relatives by its place in the document, so it is never copied out.
struct HtmlNode {
  // In lower case. Empty for text.
  std::string tag;
  std::vector<HtmlAttribute> attributes;
  // Empty for an element.
  std::string characters;
  // 0 for the root.
  size_t distance_to_parent = 0;
  size_t descendant_count = 0;

  const HtmlNode* parent() const { return distance_to_parent == 0 ? nullptr : this - distance_to_parent; }
  // In document order.
  std::span<const HtmlNode> descendants() const { return {this + 1, descendant_count}; }
  // All the text inside an element, as it stands.
  std::string text() const;

  std::optional<std::string_view> attribute(std::string_view name) const;
  void set_attribute(std::string_view name, std::string value);
  void remove_attributes(std::initializer_list<std::string_view> names);
};

class HtmlDocument {
 public:
  // Leaves out comments, and the `dropped` elements with all that they hold. Any text is a document: the only failure
  // is one so tangled that the parser loses its way, or would take unreasonable time or memory.
  explicit HtmlDocument(std::string_view html, std::initializer_list<std::string_view> dropped = {});

  // The html element.
  const HtmlNode& root() const { return nodes_.front(); }
  // In document order, for changing attributes.
  std::span<HtmlNode> nodes() { return nodes_; }

 private:
  std::vector<HtmlNode> nodes_;
};

// The element with its own tags. All text is escaped, so this does not suit scripts and styles.
std::string outer_html(const HtmlNode& element);

}  // namespace vemra
