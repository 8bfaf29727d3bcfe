// The record that the archive keeps of a post, article, video or episode, whatever its site, and the functions with
// which a builder fills one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.h"
#include "util/text.h"

namespace vemra {

// The trimmed string under the first of the keys that holds a string, even a blank one; else "". A view into `item`.
template <typename... Keys>
std::string_view text_of(const Json& item, std::string_view key, Keys... others) {
  if constexpr (sizeof...(others) > 0) {
    if (!member(item, key).is_string()) return text_of(item, others...);
  }
  return trim(text_at(item, key));
}

// Whether the text begins with "http://" or "https://".
bool is_web_address(std::string_view text);

// "SITE:ID"
std::string post_note_id(std::string_view site, std::string_view native_id);

struct PostBasics {
  std::string_view site;
  std::string_view native_id;
  std::string_view url;
  std::string title;
  std::string_view content;
};

// A record at the level "card", without media.
Json base_record(const PostBasics& post);
// The first line of `text` that is not blank, cut short; else `fallback`.
std::string title_from(std::string_view text, std::string_view fallback);

struct PostAuthor {
  std::string_view name;
  std::string_view handle;
  std::string_view url;
};

struct PostStats {
  std::optional<uint64_t> likes;
  std::optional<uint64_t> collects;
  std::optional<uint64_t> comments;
  std::optional<uint64_t> shares;
};

// These leave out what is blank or unknown, and change nothing when all is.
void insert_nonempty(Json& object, std::string_view key, std::string_view text);
void insert_author(Json& record, const PostAuthor& author);
void insert_stats(Json& record, const PostStats& stats);
void insert_posted_at(Json& record, std::string_view rfc3339);

// A count as sites show it: "1,234", "3.4K likes", "1.2万+".
std::optional<uint64_t> parse_metric(std::string_view text);

// How deeply a post was read: 1 for "preview" and "card", 2 for "detail", 3 for "deep", else 0.
int record_level(std::string_view level);

// The comments of a list that have a text, with their replies, in the archive's form.
Json::array_t normalized_comments(std::string_view site, const Json& comments);

}  // namespace vemra
