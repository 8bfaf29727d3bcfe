/*
 * Scans a GraphQL document token by token, without parsing its grammar, to refuse one that could
 * write, and gathers the paging data out of an answer. The scan steps over blanks, commas,
 * comments and whole strings, so words inside them do not count. The two public functions share no
 * state: one takes the query text, the other the JSON that came back.
 */
#include "sites/github/client/graphql.h"

#include <algorithm>

#include "util/error.h"
#include "util/json_pointer.h"
#include "util/text.h"

namespace vemra::github {
namespace {

constexpr std::string_view BLOCK_QUOTE = R"(""")";
constexpr std::string_view ESCAPED_BLOCK_QUOTE = R"(\""")";

std::string_view skip_ignored(std::string_view rest) {
  while (true) {
    rest = trim_start(rest, " ,\t\n\f\r");
    if (!rest.starts_with('#')) return rest;
    // With no line break left, `find_first_of` gives npos, and `min` turns that into the rest of
    // the text.
    rest.remove_prefix(std::min(rest.find_first_of("\n\r"), rest.size()));
  }
}

// A string must end where the server ends it, or a mutation could hide in what we take for one. In a block string a
// backslash escapes nothing but the three quotes.
size_t string_size(std::string_view text) {
  const bool is_block = text.starts_with(BLOCK_QUOTE);
  const std::string_view quote = is_block ? BLOCK_QUOTE : "\"";
  // Starts behind the opening quote, so an empty string `""` ends at position 1 and has size 2.
  for (size_t position = quote.size(); position < text.size();) {
    const std::string_view rest = text.substr(position);
    if (rest.starts_with(quote)) return position + quote.size();
    if (is_block) {
      position += rest.starts_with(ESCAPED_BLOCK_QUOTE) ? ESCAPED_BLOCK_QUOTE.size() : 1;
    } else {
      // A backslash takes the next byte with it, so an escaped quote does not end the string. One
      // at the very end steps past the text and leads to the error below.
      position += rest.starts_with('\\') ? 2 : 1;
    }
  }
  throw Error("Unterminated GraphQL string");
}

// The name that `text` begins with, or else its first byte.
std::string_view first_token(std::string_view text) {
  const auto is_name_byte = [](char c) { return is_ascii_alphanumeric(c) || c == '_'; };
  // A digit is a token of its own, so `1mutation` gives `1` and then `mutation`, which is refused.
  if (is_ascii_digit(text[0]) || !is_name_byte(text[0])) return text.substr(0, 1);
  return {text.begin(), std::ranges::find_if_not(text, is_name_byte)};
}

void collect_pages(const Json& value, const std::string& path, Json& pages) {
  if (!value.is_structured()) return;
  for (const auto& inner : value.items()) {
    if (inner.key() == "pageInfo") {
      // Not searched any deeper. The key is a full pointer, such as
      // `/data/repository/issues/pageInfo`, so several connections in one answer stay apart.
      pages[child_pointer(path, inner.key())] = inner.value();
    } else {
      collect_pages(inner.value(), child_pointer(path, inner.key()), pages);
    }
  }
}

}  // namespace

void read_only_query(std::string_view document) {
  std::string_view rest = skip_ignored(document);
  if (rest.empty()) throw Error("GraphQL query is empty");
  for (bool is_first = true; !rest.empty(); is_first = false) {
    const std::string_view token = first_token(rest);
    if (is_one_of(token, {"mutation", "subscription"})) throw Error("Only read-only GraphQL queries are supported");
    if (is_first && !is_one_of(token, {"query", "{"})) throw Error("GraphQL document must start with query or {");
    // A token has at least one byte, so each round shortens `rest` and the loop ends.
    rest = skip_ignored(rest.substr(token == "\"" ? string_size(rest) : token.size()));
  }
}

Json connection_pages(const Json& answer) {
  Json pages = Json::object();
  collect_pages(answer, "", pages);
  return pages;
}

}  // namespace vemra::github
