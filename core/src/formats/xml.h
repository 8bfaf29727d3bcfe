// Reads XML from anyone as a stream, keeping no tree. Only the five predefined entities and character references are
// resolved, and nothing is ever loaded from a file or the network.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "formats/byte_source.h"
#include "util/error.h"

namespace vemra {

struct XmlAttribute {
  // Without its prefix.
  std::string_view name;
  std::string_view value;
};

// Its views last only while it is being visited.
struct XmlEvent {
  // An empty element is a `Start` and an `End`. The text between two other events comes whole.
  enum class Kind { Start, End, Text, Cdata };

  Kind kind;
  // The number of elements around it, so 0 for the root's tags.
  size_t depth = 0;
  // Of a tag: "itunes" and "image" for <itunes:image>.
  std::string_view prefix;
  std::string_view name;
  std::span<const XmlAttribute> attributes;
  std::string_view text;

  bool starts(std::string_view element) const { return kind == Kind::Start && name == element; }
  bool ends(std::string_view element) const { return kind == Kind::End && name == element; }
  bool is_text() const { return kind == Kind::Text || kind == Kind::Cdata; }
  std::optional<std::string_view> attribute(std::string_view attribute_name) const;
};

// The document is malformed, cut short or too deep, or its source failed.
class XmlError : public Error {
 public:
  using Error::Error;
};

struct XmlOptions {
  // Passes over a document type declaration, which is otherwise an error. Its entities stay undefined.
  bool allow_doctype = false;
};

// Answers whether to read on. What it throws passes unchanged.
using XmlVisitor = std::function<bool(const XmlEvent&)>;

// Every event before a fault is visited, and a fault after the visitor has stopped goes unnoticed.
void read_xml(const ByteSource& source, const XmlVisitor& visit, XmlOptions options = {});
void read_xml(std::string_view document, const XmlVisitor& visit, XmlOptions options = {});

}  // namespace vemra
