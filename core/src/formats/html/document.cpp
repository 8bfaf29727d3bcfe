/*
 * Reads and edits HTML nodes and writes an element back as HTML. Nodes lie in one list in document
 * order, each element directly followed by its descendants, so text and markup come from a walk
 * over a span.
 */
#include "formats/html/document.h"

#include <algorithm>

#include "util/text.h"

namespace vemra {
namespace {

bool is_void(std::string_view tag) {
  return is_one_of(tag, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
                         "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Serves text and attribute values alike, hence the quotes. Going byte by byte leaves UTF-8
// intact, as the four characters are ASCII.
void append_escaped(std::string& html, std::string_view text) {
  for (const char byte : text) {
    switch (byte) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      default:
        html += byte;
    }
  }
}

void append_start_tag(std::string& html, const HtmlNode& element) {
  html.append("<").append(element.tag);
  for (const auto& [name, value] : element.attributes) {
    html.append(" ").append(name).append("=\"");
    append_escaped(html, value);
    html += '"';
  }
  html += '>';
}

}  // namespace

std::string HtmlNode::text() const {
  std::string text;
  for (const HtmlNode& node : descendants()) text += node.characters;
  return text;
}

std::optional<std::string_view> HtmlNode::attribute(std::string_view name) const {
  const auto found = std::ranges::find(attributes, name, &HtmlAttribute::name);
  if (found == attributes.end()) return std::nullopt;
  // A view into this node, valid only until the attribute is changed or the list moves.
  return found->value;
}

void HtmlNode::set_attribute(std::string_view name, std::string value) {
  auto found = std::ranges::find(attributes, name, &HtmlAttribute::name);
  // Inserting may move the list, so the iterator is replaced by the one that insert returns.
  if (found == attributes.end()) found = attributes.insert(found, {std::string(name)});
  found->value = std::move(value);
}

void HtmlNode::remove_attributes(std::initializer_list<std::string_view> names) {
  std::erase_if(attributes, [&](const HtmlAttribute& attribute) { return is_one_of(attribute.name, names); });
}

std::string outer_html(const HtmlNode& element) {
  std::string html;
  std::vector<const HtmlNode*> open;
  for (const HtmlNode& node : std::span(&element, 1 + element.descendant_count)) {
    if (node.tag.empty()) {
      append_escaped(html, node.characters);
    } else {
      append_start_tag(html, node);
      if (!is_void(node.tag)) open.push_back(&node);
    }
    // An element closes after its last descendant, or at once if it has none. One node can end
    // several elements, which close from the innermost outwards.
    for (; !open.empty() && open.back() + open.back()->descendant_count == &node; open.pop_back())
      html.append("</").append(open.back()->tag).append(">");
  }
  return html;
}

}  // namespace vemra
