#include <dlfcn.h>
#include <gumbo.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

#include "async/cancellation.h"
#include "formats/html/document.h"
#include "util/text.h"

namespace vemra {
namespace {

// Gumbo takes quadratic time for deep nesting, and quadratic memory for formatting tags that are never closed.
constexpr Duration PARSE_LIMIT = 30s;
constexpr size_t MAX_PARSE_BYTES = 512 << 20;
constexpr size_t ALLOCATIONS_BETWEEN_CHECKS = 1024;
constexpr std::string_view TOO_COMPLEX = "the HTML is too complex to read";

// Set while this thread is inside Gumbo, which can be stopped only by a jump.
thread_local std::jmp_buf* way_out_of_gumbo = nullptr;

// Holds all that Gumbo allocates, so that a jump leaks nothing and its own clean-up, which recurses, is not needed.
class GumboArena {
 public:
  GumboArena() = default;
  GumboArena(const GumboArena&) = delete;
  ~GumboArena() {
    while (ring_.next != &ring_) release(nullptr, ring_.next + 1);
  }

  const GumboNode& parse(std::string_view html) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = release;
    options.userdata = this;
    // Each error would keep a copy of the stack of open elements.
    options.max_errors = 0;
    std::jmp_buf way_out;
    way_out_of_gumbo = &way_out;
    const ScopeExit leave([] { way_out_of_gumbo = nullptr; });
    if (setjmp(way_out) == 0) return *gumbo_parse_with_options(&options, html.data(), html.size())->root;
    throw_if_cancelled();
    throw Error(std::string(TOO_COMPLEX));
  }

 private:
  // Stands before each allocation.
  struct Link {
    Link* previous;
    Link* next;
  };

  static void* allocate(void* self, size_t size) noexcept {
    GumboArena& arena = *static_cast<GumboArena*>(self);
    arena.bytes_ += sizeof(Link) + size;
    const bool check_is_due = ++arena.allocations_ % ALLOCATIONS_BETWEEN_CHECKS == 0;
    if (arena.bytes_ > MAX_PARSE_BYTES || (check_is_due && is_cancelled())) std::longjmp(*way_out_of_gumbo, 1);
    Link* link = new (::operator new(sizeof(Link) + size)) Link{arena.ring_.previous, &arena.ring_};
    link->previous->next = link->next->previous = link;
    return link + 1;
  }

  static void release(void*, void* memory) noexcept {
    if (!memory) return;
    Link* link = static_cast<Link*>(memory) - 1;
    link->previous->next = link->next;
    link->next->previous = link->previous;
    ::operator delete(link);
  }

  Link ring_{&ring_, &ring_};
  size_t bytes_ = 0;
  size_t allocations_ = 0;
};

std::span<void* const> items_of(const GumboVector& vector) {
  return {vector.data, vector.length};
}

std::string tag_of(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  // The source of a tag may begin with an ignored "</>".
  const std::string_view source = trim_start({element.original_tag.data, element.original_tag.length}, "</>");
  return to_ascii_lower(repair_utf8(source.substr(0, source.find_first_of(" \t\n\f\r/>"))));
}

class Flattener {
 public:
  Flattener(std::initializer_list<std::string_view> dropped, size_t expected_nodes) : dropped_(dropped) {
    nodes_.reserve(expected_nodes);
  }

  std::vector<HtmlNode> flatten(const GumboNode& root) {
    open_element(root.v.element);
    while (!open_.empty()) {
      auto& [index, children_left] = open_.back();
      if (children_left.empty()) {
        nodes_[index].descendant_count = nodes_.size() - index - 1;
        open_.pop_back();
      } else {
        add(*static_cast<const GumboNode*>(std::exchange(children_left, children_left.subspan(1)).front()));
      }
    }
    return std::move(nodes_);
  }

 private:
  struct OpenElement {
    size_t index;
    std::span<void* const> children_left;
  };

  size_t distance_to_parent() const { return open_.empty() ? 0 : nodes_.size() - open_.back().index; }

  void add(const GumboNode& node) {
    if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) {
      open_element(node.v.element);
    } else if (node.type != GUMBO_NODE_COMMENT) {
      nodes_.push_back({.characters = node.v.text.text, .distance_to_parent = distance_to_parent()});
    }
  }

  void open_element(const GumboElement& source) {
    HtmlNode element{.tag = tag_of(source), .distance_to_parent = distance_to_parent()};
    if (is_one_of(element.tag, dropped_)) return;
    element.attributes.reserve(source.attributes.length);
    for (const void* item : items_of(source.attributes)) {
      const auto& attribute = *static_cast<const GumboAttribute*>(item);
      element.attributes.push_back({attribute.name, attribute.value});
    }
    open_.push_back({nodes_.size(), items_of(source.children)});
    nodes_.push_back(std::move(element));
  }

  std::initializer_list<std::string_view> dropped_;
  std::vector<HtmlNode> nodes_;
  std::vector<OpenElement> open_;
};

}  // namespace

HtmlDocument::HtmlDocument(std::string_view html, std::initializer_list<std::string_view> dropped) {
  // A tag and the text after it. Growing the list step by step would cost a good part of the parse.
  Flattener flattener(dropped, 2 * std::ranges::count(html, '<'));
  GumboArena arena;
  nodes_ = with_timeout(PARSE_LIMIT, TOO_COMPLEX, [&] { return flattener.flatten(arena.parse(html)); });
}

}  // namespace vemra

// Gumbo is shipped with its assertions on, and "<table><math><th><mo><select></table>" is enough to fail one. Standing
// in for the C library's handler makes that an error of the page and not the end of the program.
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned line, const char* function) noexcept {
  if (vemra::way_out_of_gumbo) std::longjmp(*vemra::way_out_of_gumbo, 1);
  reinterpret_cast<decltype(&__assert_fail)>(dlsym(RTLD_NEXT, "__assert_fail"))(assertion, file, line, function);
  std::abort();
}
