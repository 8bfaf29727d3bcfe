/*
 * Builds the archive record of a note from its scanned item, and changes the video of a finished
 * record later on. Texts, counts, times and comments come from the entity, and the media from the
 * assets that were downloaded, with paths relative to the run directory where possible. Absent
 * values mostly leave their key out instead of storing a blank. The two setters work on the first
 * video entry in `media`, so a record need not be rebuilt when its video changes.
 */
#include "sites/xhs/scan/note_record.h"

#include <algorithm>
#include <cmath>

#include "sites/common/archive/post_record.h"
#include "sites/common/results.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/entities/labels.h"
#include "sites/xhs/media/media_manifest.h"

namespace vemra::xhs {
namespace {

constexpr size_t EXCERPT_CHARS = 90;
// With the ellipsis a cut excerpt has 89 characters, which stays within EXCERPT_CHARS.
constexpr size_t CUT_EXCERPT_CHARS = 88;
constexpr char32_t ZERO_WIDTH_JOINER = 0x200D;

// A variation selector, a skin tone or a joiner.
bool continues_emoji(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == ZERO_WIDTH_JOINER;
}

bool is_half_of_flag(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Expects text that was just cut, and removes from its end whatever may be part of an emoji whose
// rest is gone. A joined emoji that happens to be whole is shortened too, as the cut hides what
// followed it.
void drop_broken_emoji(std::u32string& text) {
  // For man, joiner, woman, joiner, the loop drops the last joiner, then the woman because a
  // joiner precedes her, then that joiner, and stops at the man.
  const auto follows_joiner = [&] { return text.size() > 1 && text[text.size() - 2] == ZERO_WIDTH_JOINER; };
  while (!text.empty() && (continues_emoji(text.back()) || follows_joiner())) text.pop_back();
  // Flags are pairs of regional indicators. Five at the end are two flags and a half, so one is
  // dropped; four stay. An empty text gives 0 and is left alone.
  const auto flag_halves = std::find_if_not(text.rbegin(), text.rend(), is_half_of_flag) - text.rbegin();
  if (flag_halves % 2 == 1) text.pop_back();
}

// Also the yardstick by which video_entry sees that it has added nothing, so both must start from
// the same value.
Json blank_video_entry() {
  return {{"kind", "video"}, {"ratio", "9:16"}};
}

// The pointer leads into the record, and is void once `media` is replaced.
Json* find_video_entry(Json& record) {
  if (!member(record, "media").is_array()) return nullptr;
  for (Json& entry : record["media"]) {
    if (text_at(entry, "kind") == "video") return &entry;
  }
  return nullptr;
}

// "" unless the asset was downloaded.
std::string saved_path(const Json& asset, const Path& run_dir) {
  if (text_at(asset, "download_status") != "downloaded") return "";
  return run_relative_path(text_at(asset, "local_path"), run_dir);
}

// Gives a copy, or null if no asset has the role; callers treat null like an asset that was not
// downloaded.
Json first_with_role(const Json::array_t& assets, std::string_view role) {
  const auto found = std::ranges::find_if(assets, [&](const Json& asset) { return text_at(asset, "role") == role; });
  return found == assets.end() ? Json() : *found;
}

std::optional<Json> video_entry(const Json::array_t& assets, const Path& run_dir) {
  const Json video = first_with_role(assets, "video");
  Json entry = blank_video_entry();
  insert_nonempty(entry, "src", saved_path(video, run_dir));
  insert_nonempty(entry, "poster", saved_path(first_with_role(assets, "video_poster"), run_dir));
  // Compared before the duration is added, so a known duration alone makes no entry. A poster
  // without its video does.
  if (entry == blank_video_entry()) return std::nullopt;
  if (const double duration = number_at(video, "duration_s").value_or(0); duration > 0) {
    // Rounded to whole seconds before the split: 59.6 becomes 60 and gives "1:00", where rounding
    // the seconds afterwards would give "0:60".
    const double seconds = std::round(duration);
    entry["dur"] = fmt::format("{:.0f}:{:02.0f}", std::floor(seconds / 60), std::fmod(seconds, 60));
  }
  return entry;
}

Json::array_t media_entries(const Json& item, const ToolContext& context) {
  Json::array_t assets;
  collect_note_media_assets(item, call_directory(context), assets);

  Json::array_t media;
  // Picked before the sort, so the first video in collected order is used, and placed ahead of the
  // images.
  if (auto video = video_entry(assets, context.run_dir)) media.push_back(std::move(*video));
  // Images without an index go last, and equal indexes keep the order in which they were
  // collected.
  std::ranges::stable_sort(assets, {},
                           [](const Json& asset) { return integer_at(asset, "index").value_or(INT64_MAX); });
  for (const Json& asset : assets) {
    const std::string src = saved_path(asset, context.run_dir);
    if (text_at(asset, "role") == "image" && !src.empty()) {
      media.push_back({{"kind", "image"}, {"ratio", "3:4"}, {"src", src}});
    }
  }
  return media;
}

// Declared ahead because comments and their replies build each other: app_note_comment calls this
// for `sub_comments`, and this calls it for each comment.
void insert_comments(Json& target, std::string_view key, const Json::array_t& comments);

Json app_note_comment(const Json& comment) {
  Json record = {{"text", text_of(comment, "text")}};
  insert_nonempty(record, "author", text_of(comment, "username"));
  insert_nonempty(record, "time", text_of(comment, "time"));
  if (const int64_t likes = integer_at(comment, "like_count").value_or(0); likes > 0) record["likes"] = likes;
  if (is_true_at(comment, "is_author_reply")) record["is_author"] = true;
  insert_comments(record, "replies", array_at(comment, "sub_comments"));
  return record;
}

void insert_comments(Json& target, std::string_view key, const Json::array_t& comments) {
  for (const Json& comment : comments) {
    // The key appears only with the first comment that has text. A comment without text is dropped
    // together with its replies.
    if (!text_of(comment, "text").empty()) target[key].push_back(app_note_comment(comment));
  }
}

// The page shows a word in place of a count of zero, or of one that it hides.
Json note_stats(const Json& entity) {
  Json stats = Json::object();
  // The first name is the entity's field, the second the record's key. A key that is missing from
  // the result means an unknown count, not zero.
  for (const auto& [field, key] :
       {std::pair{"likes", "likes"}, {"favorites", "collects"}, {"comments_count", "comments"}}) {
    const std::string_view text = text_of(entity, field);
    if (std::ranges::any_of(text, is_ascii_digit)) stats[key] = parse_count_text(text);
  }
  return stats;
}

void insert_times(Json& record, const Json& entity) {
  if (const auto posted = note_posted_at_ms(entity)) {
    record["posted_at"] = posted->unix_ms;
    // Written only when the time is inexact, so `posted_at` without this key is exact.
    if (!posted->exact) record["posted_at_precise"] = false;
  }
  for (const char* key : {"published", "edited"}) {
    if (member(entity, key).is_object()) record[key] = entity[key];
  }
}

}  // namespace

std::optional<Json> note_data_record(const Json& item, const ToolContext& context) {
  const Json& entity = member(item, "entity");
  if (text_of(entity, "note_id").empty()) return std::nullopt;

  // Holds only entries with a downloaded file, which is why `saved` can rest on its not being
  // empty. A poster alone is enough for that.
  const Json::array_t media = media_entries(item, context);
  Json record = {{"note_id", text_of(entity, "note_id")},
                 {"site", SITE_ID},
                 {"title", text_of(entity, "title")},
                 {"stats", note_stats(entity)},
                 {"media", media},
                 {"media_dir", ""},
                 {"saved", !media.empty()},
                 {"first_seen_step", context.current_step},
                 {"level", SCAN_LEVEL}};
  for (const char* key : {"url", "content", "ip_location"}) insert_nonempty(record, key, text_of(entity, key));
  insert_nonempty(record, "excerpt", note_excerpt(text_of(entity, "content")));
  insert_nonempty(record, "transcript", text_of(member(entity, "video"), "transcript"));
  if (const std::string_view author = text_of(entity, "author"); !author.empty()) {
    insert_author(record, {.name = author, .url = text_of(entity, "author_url")});
  }
  insert_times(record, entity);
  insert_comments(record, "comments", array_at(entity, "top_comments"));
  return record;
}

std::string run_relative_path(const Path& path, const Path& run_dir) {
  // For the run directory /r, /r/a/b.jpg becomes "a/b.jpg", with forward slashes on every
  // platform.
  return is_within(path, run_dir) ? path.lexically_relative(run_dir).generic_string() : path.string();
}

std::string note_excerpt(std::string_view content) {
  // Whitespace is collapsed before counting, so line breaks and runs of blanks do not use up the
  // limit. 90 characters stay whole, and 91 are cut to 88 and the ellipsis.
  std::string line = collapse_whitespace(content);
  if (count_chars(line) <= EXCERPT_CHARS) return line;
  std::u32string kept = decode_utf8(first_chars(line, CUT_EXCERPT_CHARS));
  drop_broken_emoji(kept);
  return encode_utf8(kept) + "…";
}

void set_note_record_video_status(Json& record, std::string_view status, std::string_view error) {
  Json* const video = find_video_entry(record);
  if (!video) return;
  // Both keys go first, so that a call with only a status also clears the error of an earlier one.
  video->erase("status");
  video->erase("error");
  insert_nonempty(*video, "status", status);
  insert_nonempty(*video, "error", error);
}

void set_note_record_video_file(Json& record, const std::string& src) {
  if (!find_video_entry(record)) {
    // The list is rebuilt with the new entry in front and then assigned, so the entry must be
    // looked up again below.
    Json::array_t media = array_at(record, "media");
    media.insert(media.begin(), blank_video_entry());
    record["media"] = std::move(media);
  }
  (*find_video_entry(record))["src"] = src;
  // The file has arrived, so an earlier status or error no longer applies.
  set_note_record_video_status(record, "");
  record["saved"] = true;
}

}  // namespace vemra::xhs
