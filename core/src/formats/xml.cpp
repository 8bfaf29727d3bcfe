/*
 * Pulls bytes from a source in chunks, pushes them through libxml2's SAX parser and turns its
 * callbacks into `XmlEvent`s for the visitor. Text gathers in `text_` until a tag, or a change
 * between text and CDATA, flushes it. An exception in a callback is stored in `failure_` and
 * thrown again by `read` once the parser has returned. Both that and a visitor that wants no more
 * set `stopped_`, after which the remaining callbacks do nothing.
 */
#include "formats/xml.h"

#include <libxml/parser.h>

#include "async/cancellation.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t CHUNK_BYTES = 8 << 10;
constexpr size_t MAX_DEPTH = 256;

// A tag without a prefix comes with a null pointer.
std::string_view view(const xmlChar* text) {
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Attribute values and text are not null-terminated, so their length has to be given.
std::string_view view(const xmlChar* text, ptrdiff_t size) {
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(size)};
}

void discard_message(void*, const char*, ...) {}

void free_parser(xmlParserCtxt* parser) {
  // A document type declaration makes libxml2 begin a document of its own.
  xmlFreeDoc(parser->myDoc);
  // This leaves `myDoc` alone and loses the pointer to it, so the document has to be freed first.
  xmlFreeParserCtxt(parser);
}

class Reader {
 public:
  Reader(const XmlVisitor& visit, XmlOptions options);

  void read(const ByteSource& source);

 private:
  // The C callback for a member. No exception may unwind through libxml2.
  template <auto member, typename... Arguments>
  static void callback(void* self, Arguments... arguments) noexcept {
    Reader& reader = *static_cast<Reader*>(self);
    try {
      if (!reader.stopped_) (reader.*member)(arguments...);
    } catch (...) {
      reader.failure_ = std::current_exception();
      reader.stopped_ = true;
    }
  }

  void on_start(const xmlChar* name, const xmlChar* prefix, const xmlChar* uri, int namespace_count,
                const xmlChar** namespaces, int attribute_count, int defaulted_count, const xmlChar** attributes);
  void on_end(const xmlChar* name, const xmlChar* prefix, const xmlChar* uri);
  void on_text(const xmlChar* text, int size) { collect(XmlEvent::Kind::Text, view(text, size)); }
  void on_cdata(const xmlChar* text, int size) { collect(XmlEvent::Kind::Cdata, view(text, size)); }
  void on_doctype(const xmlChar* name, const xmlChar* public_id, const xmlChar* system_id);
  void on_error(xmlError* error);

  void collect(XmlEvent::Kind kind, std::string_view text);
  void flush_text();
  // Once stopped, the visitor is not called again. This matters when the text in front of a tag
  // stops the reading and the tag is still to be delivered by the same callback.
  void deliver(const XmlEvent& event) { stopped_ = stopped_ || !visit_(event); }

  const XmlVisitor& visit_;
  const XmlOptions options_;
  std::unique_ptr<xmlParserCtxt, decltype(&free_parser)> parser_{nullptr, free_parser};
  // The number of elements now open.
  size_t depth_ = 0;
  // Kept between tags to reuse its memory. The views in it point into libxml2's buffers and hold
  // only during the callback.
  std::vector<XmlAttribute> attributes_;
  XmlEvent::Kind text_kind_ = XmlEvent::Kind::Text;
  std::string text_;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

Reader::Reader(const XmlVisitor& visit, XmlOptions options) : visit_(visit), options_(options) {
  static std::once_flag initialised;
  std::call_once(initialised, xmlInitParser);
  // Otherwise a fault in the encoding is also printed. The setting is this thread's.
  xmlSetGenericErrorFunc(nullptr, discard_message);

  // With no handler that declares or finds an entity, the only ones to substitute are the predefined.
  xmlSAXHandler handler{};
  // Without this mark libxml2 ignores the namespace-aware handlers and `serror`.
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = callback<&Reader::on_start>;
  handler.endElementNs = callback<&Reader::on_end>;
  // Whitespace that libxml2 would call ignorable is passed on like other text.
  handler.characters = handler.ignorableWhitespace = callback<&Reader::on_text>;
  handler.cdataBlock = callback<&Reader::on_cdata>;
  handler.internalSubset = callback<&Reader::on_doctype>;
  handler.serror = callback<&Reader::on_error>;
  // libxml2 copies the handler, so a local one will do. No bytes are given yet, so the options
  // below are set before parsing begins.
  parser_.reset(xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr));
  if (!parser_) throw std::bad_alloc();
  xmlCtxtUseOptions(parser_.get(), XML_PARSE_NOENT | XML_PARSE_NONET);
}

size_t next_chunk(const ByteSource& source, std::span<char> chunk) {
  // Outside the `try`, so that a cancellation is not turned into an `XmlError`.
  throw_if_cancelled();
  try {
    return source(chunk);
  } catch (const std::exception& failure) {
    throw XmlError(failure.what());
  }
}

void Reader::read(const ByteSource& source) {
  std::array<char, CHUNK_BYTES> chunk;
  for (bool is_last = false; !is_last && !stopped_;) {
    const size_t size = next_chunk(source, chunk);
    // An empty chunk marks the end of the source. It is still passed on, since only the final call
    // makes libxml2 report an unfinished document.
    is_last = size == 0;
    const int status = xmlParseChunk(parser_.get(), chunk.data(), static_cast<int>(size), is_last);
    // A fatal fault that reached `on_error` has set `stopped_` by now, so this catches one that
    // ended the parsing without being reported there. The status alone would not do, because
    // errors that libxml2 recovers from leave one too.
    if (!stopped_ && status != XML_ERR_OK && parser_->disableSAX) throw XmlError("the text is not in its encoding");
  }
  if (failure_) std::rethrow_exception(failure_);
}

void Reader::on_start(const xmlChar* name, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                      int attribute_count, int, const xmlChar** attributes) {
  flush_text();
  // Depths run from 0 to 255, so the 257th nested element is refused.
  if (depth_ == MAX_DEPTH) throw XmlError("elements are nested more than {} deep", MAX_DEPTH);

  // Five pointers for each: name, prefix, namespace, and both ends of the value.
  attributes_.clear();
  for (; attribute_count > 0; --attribute_count, attributes += 5)
    attributes_.push_back({view(attributes[0]), view(attributes[3], attributes[4] - attributes[3])});
  // The event gets the depth before the increment, and `on_end` decrements first, so both tags of
  // an element carry the same depth: the root starts with 0, leaves 1 for its content and ends
  // with 0.
  deliver({XmlEvent::Kind::Start, depth_++, view(prefix), view(name), attributes_});
}

void Reader::on_end(const xmlChar* name, const xmlChar* prefix, const xmlChar*) {
  flush_text();
  deliver({XmlEvent::Kind::End, --depth_, view(prefix), view(name)});
}

void Reader::on_doctype(const xmlChar*, const xmlChar*, const xmlChar*) {
  if (!options_.allow_doctype) throw XmlError("a document type declaration is not allowed");
}

void Reader::on_error(xmlError* error) {
  // Warnings and recoverable errors, such as an undeclared namespace prefix, do not end the
  // reading.
  if (error->level != XML_ERR_FATAL) return;
  // libxml2 calls this "extra content".
  if (error->code == XML_ERR_DOCUMENT_END && depth_ > 0) throw XmlError("the document ends inside an element");
  throw XmlError("{} (line {})", collapse_whitespace(repair_utf8(error->message ? error->message : "")), error->line);
}

void Reader::collect(XmlEvent::Kind kind, std::string_view text) {
  // libxml2 may split one run of text over several calls, so only a change of kind separates
  // events here.
  if (kind != text_kind_) flush_text();
  text_kind_ = kind;
  text_ += text;
}

void Reader::flush_text() {
  if (text_.empty()) return;
  deliver({.kind = text_kind_, .depth = depth_, .text = text_});
  // Only after the visit, since the event's text is a view of this string.
  text_.clear();
}

}  // namespace

std::optional<std::string_view> XmlEvent::attribute(std::string_view attribute_name) const {
  // Names are compared without prefixes, so if `a:id` and `b:id` stand in one tag, the first of
  // them answers.
  const auto found = std::ranges::find(attributes, attribute_name, &XmlAttribute::name);
  return found == attributes.end() ? std::nullopt : std::optional(found->value);
}

void read_xml(const ByteSource& source, const XmlVisitor& visit, XmlOptions options) {
  Reader(visit, options).read(source);
}

void read_xml(std::string_view document, const XmlVisitor& visit, XmlOptions options) {
  // Eats up the by-value `document` as it goes. Once that is empty, the copied size is 0, which
  // ends the reading.
  const ByteSource source = [&](std::span<char> buffer) {
    const size_t size = document.copy(buffer.data(), buffer.size());
    document.remove_prefix(size);
    return size;
  };
  read_xml(source, visit, options);
}

}  // namespace vemra
