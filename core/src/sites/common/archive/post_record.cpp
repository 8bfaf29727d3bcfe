/*
 * Builds the JSON records that the archive keeps. A builder starts with base_record and lets the
 * insert functions add what the site gave. Counts shown as text go through parse_metric, which
 * scales the number by the unit that unit_multiplier reads behind it. normalized_comments and
 * normalized_comment call each other, so replies to replies are kept too.
 */
#include "sites/common/archive/post_record.h"

#include <algorithm>
#include <cmath>

#include "util/time.h"

namespace vemra {
namespace {

constexpr size_t TITLE_CHARS = 72;
constexpr size_t EXCERPT_CHARS = 120;

double unit_multiplier(std::string_view after_number) {
  const std::string unit = to_ascii_lower(trim_start(after_number));
  if (unit.starts_with("万")) return 1e4;
  if (unit.starts_with("亿")) return 1e8;
  if (unit.empty()) return 1;

  // In "3 Kommentare" the k begins a word and is no unit.
  const std::u32string letters = decode_utf8(first_chars(unit, 2));
  // The trimmed text is shorter only if a blank stood before the unit. "3 Kommentare" has the
  // blank and the letters "ko", so it counts 1. "3.4K likes" has no blank and "3 k" no second
  // letter, so both multiply by 1000; "3 million" is exempt and multiplies by 1e6.
  const bool follows_blank = unit.size() < after_number.size();
  const bool begins_word = letters.size() == 2 && is_alphabetic(letters[1]);
  if (follows_blank && begins_word && !unit.starts_with("million") && !unit.starts_with("billion")) return 1;
  return unit[0] == 'k' ? 1e3 : unit[0] == 'm' ? 1e6 : unit[0] == 'b' ? 1e9 : 1;
}

std::optional<uint64_t> comment_likes(const Json& comment) {
  for (const char* key : {"likes", "reactions", "like_count"}) {
    if (const auto count = unsigned_at(comment, key)) return count;
    // A string decides even when parse_metric cannot read it: the result is then nullopt, and
    // later keys are not tried.
    if (member(comment, key).is_string()) return parse_metric(text_at(comment, key));
  }
  return std::nullopt;
}

Json normalized_comment(std::string_view site, const Json& comment) {
  const Json& author = member(comment, "author");
  Json record = {{"site", site}, {"text", text_of(comment, "text")}};
  insert_nonempty(record, "comment_id", text_of(comment, "comment_id", "id"));
  insert_nonempty(record, "author",
                  author.is_object() ? text_of(author, "username", "name") : text_of(comment, "author", "username"));
  insert_nonempty(record, "time", text_of(comment, "published_label", "published_at", "time"));
  if (const auto likes = comment_likes(comment)) record["likes"] = *likes;
  // A reply without text is dropped together with the replies below it.
  if (auto replies = normalized_comments(site, member(comment, "replies")); !replies.empty()) {
    record["replies"] = std::move(replies);
  }
  return record;
}

}  // namespace

bool is_web_address(std::string_view text) {
  return text.starts_with("https://") || text.starts_with("http://");
}

std::string post_note_id(std::string_view site, std::string_view native_id) {
  return fmt::format("{}:{}", site, native_id);
}

Json base_record(const PostBasics& post) {
  Json record = {
      {"note_id", post_note_id(post.site, post.native_id)},
      {"native_id", post.native_id},
      {"site", post.site},
      {"url", post.url},
      {"title", post.title},
      {"media", Json::array()},
      {"archived", true},
      {"saved", false},
      {"level", "card"},
  };
  if (const std::string_view content = trim(post.content); !content.empty()) {
    record["content"] = content;
    record["excerpt"] = truncate_chars(content, EXCERPT_CHARS);
  }
  return record;
}

std::string title_from(std::string_view text, std::string_view fallback) {
  text = trim_start(text);
  if (text.empty()) return std::string(trim(fallback));
  // Leading blanks are gone by now, so the first line has text; without a '\n', npos keeps
  // everything up to the limit.
  return truncate_chars(trim_end(text.substr(0, text.find('\n'))), TITLE_CHARS);
}

void insert_nonempty(Json& object, std::string_view key, std::string_view text) {
  if (!is_blank(text)) object[key] = trim(text);
}

void insert_author(Json& record, const PostAuthor& author) {
  Json fields;
  insert_nonempty(fields, "name", author.name);
  insert_nonempty(fields, "handle", author.handle);
  insert_nonempty(fields, "url", author.url);
  // Without any member `fields` is still null, which counts as empty.
  if (!fields.empty()) record["author"] = std::move(fields);
}

void insert_stats(Json& record, const PostStats& stats) {
  Json counts;
  // The optional is tested, not the number, so a known count of 0 is stored.
  if (stats.likes) counts["likes"] = *stats.likes;
  if (stats.collects) counts["collects"] = *stats.collects;
  if (stats.comments) counts["comments"] = *stats.comments;
  if (stats.shares) counts["shares"] = *stats.shares;
  if (!counts.empty()) record["stats"] = std::move(counts);
}

void insert_posted_at(Json& record, std::string_view rfc3339) {
  if (const auto time = parse_rfc3339(trim(rfc3339))) record["posted_at"] = unix_millis(*time);
}

std::optional<uint64_t> parse_metric(std::string_view text) {
  const std::string without_commas = replace_all(text, ",", "");
  std::string_view rest = without_commas;
  // Skips words before the number. Without a digit, min turns npos into the full size and nothing
  // is left to parse.
  rest.remove_prefix(std::min(rest.find_first_of("0123456789"), rest.size()));
  const std::string_view after_number = trim_start(rest, "0123456789.");
  const auto number = parse_number<double>(rest.substr(0, rest.size() - after_number.size()));
  if (!number) return std::nullopt;
  // "1.2万+" leaves "万+" behind the number and gives 1.2 * 10000 = 12000. The cast below drops
  // fractions, so a product just under a whole number must be rounded first.
  const double count = std::round(*number * unit_multiplier(after_number));
  // As a double UINT64_MAX becomes 2^64, so >= catches the values too large for the cast, whose
  // behaviour would be undefined.
  return count >= static_cast<double>(UINT64_MAX) ? UINT64_MAX : static_cast<uint64_t>(count);
}

int record_level(std::string_view level) {
  if (level == "deep") return 3;
  if (level == "detail") return 2;
  return is_one_of(level, {"card", "preview"}) ? 1 : 0;
}

Json::array_t normalized_comments(std::string_view site, const Json& comments) {
  Json::array_t records;
  if (!comments.is_array()) return records;
  for (const Json& comment : comments) {
    if (!text_of(comment, "text").empty()) records.push_back(normalized_comment(site, comment));
  }
  return records;
}

}  // namespace vemra
