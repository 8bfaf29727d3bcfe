/*
 * Parses a CSS selector into chains of compounds and tests the descendants of a scope against
 * them. SelectorReader cuts the text from left to right, and its results are views into the
 * selector, so they must not outlive it. Matching runs the other way: the last compound is held
 * against the node itself, then the earlier ones against its ancestors. Nothing stops that walk at
 * the scope, so elements above it can satisfy the front of a chain. find_matches joins both
 * halves, and the public functions differ in whether matches inside a match count.
 */
#include "formats/html/selector.h"

#include <algorithm>

#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

struct AttributeTest {
  enum class Kind { Present, Equals, EndsWith, HasWord };

  std::string_view name;
  Kind kind;
  std::string_view value;
};

// What one element must be, such as "a.tag[href]", and how it stands to the compound before it.
struct Compound {
  std::string_view tag;
  std::vector<AttributeTest> tests;
  // Set when a ">" stood before this compound, so its element's direct parent must match the
  // compound before it. It stays false for the first of a chain, which has none before it.
  bool is_child = false;
};

// The element itself comes last, after its ancestors.
using Chain = std::vector<Compound>;

class SelectorReader {
 public:
  explicit SelectorReader(std::string_view selector) : selector_(selector), rest_(trim(selector)) {}

  // Each round reads one compound and then what separates it from the next. "ul > li a, p" gives
  // two chains: ul, li as a child, a; and p alone. A chain is returned with at least one compound
  // in it, which the matching relies on.
  std::vector<Chain> read_list() {
    std::vector<Chain> chains(1);
    bool is_child = false;
    while (true) {
      chains.back().push_back(read_compound());
      chains.back().back().is_child = is_child;
      rest_ = trim_start(rest_);
      if (rest_.empty()) return chains;
      if (take(",")) chains.emplace_back();
      is_child = take(">");
      // Refuses a ">" straight after a comma, where the new chain has no parent to offer yet.
      require(!is_child || chains.back().size() > 0);
      rest_ = trim_start(rest_);
    }
  }

 private:
  using Kind = AttributeTest::Kind;

  Compound read_compound() {
    Compound compound{read_name()};
    while (const auto test = read_test()) compound.tests.push_back(*test);
    // A compound that consumed nothing means an unknown character or a missing part, such as "*",
    // ":hover" or a trailing comma. Failing here also keeps read_list from looping without
    // progress.
    require(!compound.tag.empty() || !compound.tests.empty());
    return compound;
  }

  std::optional<AttributeTest> read_test() {
    if (take(".")) return AttributeTest{"class", Kind::HasWord, read_name()};
    if (take("#")) return AttributeTest{"id", Kind::Equals, read_name()};
    if (!take("[")) return std::nullopt;

    // Initialisers in braces run from left to right, so the name is consumed before the operator
    // is looked for. "[href$='.pdf']" gives href and EndsWith and leaves ".pdf']" to be read.
    AttributeTest test{read_name(), take("='") ? Kind::Equals : take("$='") ? Kind::EndsWith : Kind::Present};
    if (test.kind != Kind::Present) {
      const auto halves = split_once(rest_, "'");
      require(halves.has_value());
      std::tie(test.value, rest_) = *halves;
    }
    // An operator not known above, such as "~=", was taken for Present and fails here, as "]" does
    // not follow the name.
    require(take("]"));
    return test;
  }

  std::string_view read_name() {
    const auto is_name_byte = [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; };
    const std::string_view name(rest_.begin(), std::ranges::find_if_not(rest_, is_name_byte));
    rest_.remove_prefix(name.size());
    return name;
  }

  bool take(std::string_view token) {
    const auto after = strip_prefix(rest_, token);
    rest_ = after.value_or(rest_);
    return after.has_value();
  }

  void require(bool is_understood) const {
    if (!is_understood) throw Error("unsupported selector: {}", selector_);
  }

  std::string_view selector_;
  std::string_view rest_;
};

bool passes(const HtmlNode& element, const AttributeTest& test) {
  const auto value = element.attribute(test.name);
  if (!value) return false;
  switch (test.kind) {
    case AttributeTest::Kind::Equals:
      return value == test.value;
    case AttributeTest::Kind::EndsWith:
      return value->ends_with(test.value);
    case AttributeTest::Kind::HasWord:
      // The substring test spares most elements the split. "note" is found within "footnote" but
      // is not one of its words, so the count still decides.
      return contains(*value, test.value) && std::ranges::count(split_whitespace(*value), test.value) > 0;
    default:
      return true;
  }
}

bool matches(const HtmlNode& node, const Compound& compound) {
  return (compound.tag.empty() || node.tag == compound.tag) &&
         std::ranges::all_of(compound.tests, [&](const AttributeTest& test) { return passes(node, test); });
}

// Where only descendants are asked for, the nearest matching ancestor is as good as any, so one walk up decides.
bool has_ancestors(const HtmlNode& node, const Chain& chain, size_t last) {
  // Points at chain[last - 1] and moves towards the front: with last = 2, rend() - 2 is chain[1].
  auto wanted = chain.rend() - static_cast<std::ptrdiff_t>(last);
  for (const HtmlNode* ancestor = node.parent(); ancestor && wanted != chain.rend(); ancestor = ancestor->parent()) {
    if (matches(*ancestor, *wanted)) ++wanted;
  }
  return wanted == chain.rend();
}

// Whether `node` is the chain's element at `last` with its ancestors before it. A parent must match where the element
// is a child; an ancestor is tried at each height, so the depth of recursion is the chain's length at most.
bool matches(const HtmlNode& node, const Chain& chain, size_t last) {
  if (!matches(node, chain[last])) return false;
  if (last == 0) return true;
  // The range includes `last` itself. One child link anywhere in it rules out the single walk,
  // since the nearest match may then be the wrong one.
  if (std::ranges::none_of(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(last) + 1, &Compound::is_child))
    return has_ancestors(node, chain, last);
  if (chain[last].is_child) return node.parent() && matches(*node.parent(), chain, last - 1);
  // For "a > b c", the nearest b above c may sit in a div while one further up sits in an a, so a
  // failed ancestor does not end the search.
  for (const HtmlNode* ancestor = node.parent(); ancestor; ancestor = ancestor->parent()) {
    if (matches(*ancestor, chain, last - 1)) return true;
  }
  return false;
}

bool matches(const HtmlNode& node, const Chain& chain) {
  return matches(node, chain, chain.size() - 1);
}

enum class Nested { Kept, Skipped };

std::vector<const HtmlNode*> find_matches(const HtmlNode& scope, std::string_view selector, Nested nested) {
  const std::vector<Chain> chains = SelectorReader(selector).read_list();
  const auto nodes = scope.descendants();
  std::vector<const HtmlNode*> found;
  for (auto node = nodes.begin(); node != nodes.end(); ++node) {
    if (std::ranges::none_of(chains, [&](const Chain& chain) { return matches(*node, chain); })) continue;
    found.push_back(&*node);
    // Descendants directly follow their element in the list. A match with 3 descendants at
    // position 4 moves on to 7, and the loop's increment then steps past the subtree to 8.
    if (nested == Nested::Skipped) node += node->descendant_count;
  }
  return found;
}

}  // namespace

std::vector<const HtmlNode*> select_all(const HtmlNode& scope, std::string_view selector) {
  return find_matches(scope, selector, Nested::Kept);
}

std::vector<const HtmlNode*> select_outermost(const HtmlNode& scope, std::string_view selector) {
  return find_matches(scope, selector, Nested::Skipped);
}

const HtmlNode* select_first(const HtmlNode& scope, std::string_view selector) {
  // An ancestor comes before its descendants, so the first match in document order is an outermost
  // one, and skipping the nested ones cannot change the answer.
  const auto found = select_outermost(scope, selector);
  return found.empty() ? nullptr : found.front();
}

std::string selected_text(const HtmlNode& scope, std::string_view selector) {
  std::string text;
  for (const HtmlNode* match : select_outermost(scope, selector)) text += match->text();
  return collapse_whitespace(text);
}

}  // namespace vemra
