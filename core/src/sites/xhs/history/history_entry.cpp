/*
 * Merges each new read of a note into what earlier reads left, and decides from the result whether
 * a new request can be answered without reading again. In `add_read` the fresh entity wins and the
 * cached one fills its gaps; the media flags and the comment count are then worked out from the
 * merged entity. Forgetting files and parsing a stored entry derive the flags in the same way, so
 * a change to the entity has to be followed by `derive_media_flags`. `satisfies` compares these
 * fields with the request.
 */
#include "sites/xhs/history/history_entry.h"

#include <algorithm>

#include "sites/xhs/entities/labels.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra::xhs {
namespace {

// An unknown or empty level ranks 0, below "card". A new entry is thus raised by its first known
// level, and a request with an unknown level is met by an entry of any level.
int level_value(std::string_view level) {
  const std::string name = to_ascii_lower(trim(level));
  return name == "deep" ? 3 : name == "lite" ? 2 : name == "card" ? 1 : 0;
}

// Clamps instead of wrapping: 4294967296 becomes 4294967295, not 0.
uint32_t saturated(uint64_t count) {
  return static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX));
}

// Calls `visit` with each picture and with the video: the objects that media work writes into.
template <typename Entity, typename Visit>
void for_each_medium(Entity& entity, Visit&& visit) {
  if (member(entity, "images").is_array()) {
    for (auto& image : entity["images"]) {
      if (image.is_object()) visit(image);
    }
  }
  if (member(entity, "video").is_object()) visit(entity["video"]);
}

// A key whose text is blank counts as absent.
bool any_medium_has(const Json& entity, std::string_view key) {
  bool found = false;
  for_each_medium(entity, [&](const Json& medium) { found |= !is_blank(text_at(medium, key)); });
  return found;
}

// Recognized text may lie in three places: a list on the entity itself, a text on each medium, and
// the text of the video's poster.
bool entity_has_ocr(const Json& entity) {
  const auto is_text = [](const Json& text) { return !is_blank(as_string(text).value_or("")); };
  return std::ranges::any_of(array_at(entity, "ocr_text"), is_text) || any_medium_has(entity, "ocr_text") ||
         any_medium_has(entity, "poster_ocr");
}

constexpr const char* PATH_KEYS[] = {"local_path", "poster_local_path"};

// True when no medium names a path, so `satisfies` asks for `downloaded` first. A relative path
// counts as a missing file.
bool media_files_exist(const Json& entity) {
  bool all_exist = true;
  for_each_medium(entity, [&](const Json& medium) {
    for (const char* key : PATH_KEYS) {
      const Path path = trim(text_at(medium, key));
      std::error_code failure;
      // On failure `file_size` gives the largest value, which is above zero, so the error code has
      // to be checked too, and after the call.
      if (!path.empty()) all_exist &= path.is_absolute() && fs::file_size(path, failure) > 0 && !failure;
    }
  });
  return all_exist;
}

// Counts each comment and its direct replies: three comments with two replies each give 9. When
// "sub_comments" is there, "replies" is not looked at, even if the former is empty.
uint32_t comment_count(const Json& entity) {
  size_t count = 0;
  for (const Json& comment : array_at(entity, "top_comments"))
    count += 1 + array_at(comment, comment.contains("sub_comments") ? "sub_comments" : "replies").size();
  return saturated(count);
}

// A failure belongs to its read, and must not be served again from the cache.
void strip_error_fields(Json& entity) {
  // `get_ref` throws on anything but an object, so both uses below pass objects only. Fields
  // nested deeper than the entity and its media stay.
  const auto strip = [](Json& object) {
    std::erase_if(object.get_ref<Json::object_t&>(), [](const auto& field) { return field.first.ends_with("_error"); });
  };
  if (entity.is_object()) strip(entity);
  for_each_medium(entity, strip);
}

// Fills gaps in the new read and overwrites nothing else, except a shorter comment list.
void complete_from_cache(Json& entity, const Json& cached) {
  if (const Json& video = member(cached, "video"); video.is_object()) {
    if (!entity.contains("video")) entity["video"] = Json::object();
    // `insert` leaves existing keys alone: a new {url: A} and a cached {url: B, transcript: T}
    // give {url: A, transcript: T}.
    if (entity["video"].is_object()) entity["video"].insert(video.begin(), video.end());
  }
  // Pictures are taken over as a whole list, and only when the new read has none. The count must
  // follow them.
  if (const auto& images = array_at(cached, "images"); !images.empty() && array_at(entity, "images").empty()) {
    entity["images"] = images;
    entity["image_count"] = images.size();
  }
  // On a tie the fresh comments stay. A strictly larger cached count is above zero, so the key is
  // sure to exist in the const `cached`.
  if (comment_count(entity) < comment_count(cached)) entity["top_comments"] = cached["top_comments"];
}

// Needs an entity. A poster's file alone does not make the note downloaded, while a poster's text
// does count as OCR.
void derive_media_flags(HistoryEntry& entry) {
  entry.downloaded = any_medium_has(*entry.entity, "local_path");
  entry.ocr = entity_has_ocr(*entry.entity);
  entry.transcribed = !is_blank(text_at(member(*entry.entity, "video"), "transcript"));
}

}  // namespace

// A request for 50 comments is met by 12 if the page showed a total of 12. A total of 0 means that
// none is known and gives no such shortcut. The files are looked up last, so the disk is touched
// only when all else fits.
bool HistoryEntry::satisfies(const ReadRequest& request) const {
  const bool has_comments =
      comments_loaded >= request.comments || (comments_total > 0 && comments_loaded >= comments_total);
  return level_value(level) >= level_value(request.level) && has_comments &&
         (!request.include_media || include_media) && (!request.ocr || ocr) &&
         (!request.transcribe_audio || transcribed) &&
         (!request.download_media || (downloaded && (!entity || media_files_exist(*entity))));
}

void HistoryEntry::add_read(Json read_entity, std::string_view read_level, bool read_included_media) {
  // An empty text in the new read keeps the earlier value. This has to come before `read_entity`
  // is moved away.
  for (const auto& [key, field] : {std::pair{"title", &title}, {"author", &author}, {"url", &url}}) {
    if (const std::string& text = text_at(read_entity, key); !text.empty()) *field = text;
  }
  if (level_value(read_level) > level_value(level)) level = read_level;
  include_media |= read_included_media;

  // The order matters: errors go first, then the gaps are filled while the old entity still
  // exists, since `emplace` destroys it. The flags and counts below read the merged result.
  strip_error_fields(read_entity);
  if (entity) complete_from_cache(read_entity, *entity);
  entity.emplace(std::move(read_entity));
  derive_media_flags(*this);
  comments_loaded = comment_count(*entity);
  // Spaces are removed first, so "1 234" reaches the parser as "1234".
  const int64_t reported = parse_count_text(replace_all(text_at(*entity, "comments_count"), " ", ""));
  comments_total = std::max(comments_total, saturated(reported));

  // Adding in 64 bits lets the count stay at its maximum instead of wrapping to 0.
  analysis_count = saturated(uint64_t{analysis_count} + 1);
  last_seen_at = format_rfc3339(now(), {.fraction_digits = 6, .offset = std::chrono::minutes(0)});
  if (first_seen_at.empty()) first_seen_at = last_seen_at;
}

// Removes the path fields, not the files. Afterwards `downloaded` turns false if no medium has a
// "local_path" left.
bool HistoryEntry::forget_media_under(std::span<const Path> directories) {
  if (!entity) return false;
  size_t removed = 0;
  for_each_medium(*entity, [&](Json& medium) {
    for (const char* key : PATH_KEYS) {
      const Path path = trim(text_at(medium, key));
      const auto holds_path = [&](const Path& directory) { return is_within(path, directory); };
      if (!path.empty() && std::ranges::any_of(directories, holds_path)) removed += medium.erase(key);
    }
  });
  derive_media_flags(*this);
  return removed > 0;
}

// An entry without an entity has no "entity" key, which `parse_history_entry` reads back as none.
OrderedJson stored_form(const HistoryEntry& entry) {
  OrderedJson stored = {
      {"note_id", entry.note_id},
      {"title", entry.title},
      {"author", entry.author},
      {"url", entry.url},
      {"level", entry.level},
      {"include_media", entry.include_media},
      {"downloaded", entry.downloaded},
      {"ocr", entry.ocr},
      {"transcribed", entry.transcribed},
      {"comments_loaded", entry.comments_loaded},
      {"comments_total", entry.comments_total},
      {"analysis_count", entry.analysis_count},
      {"first_seen_at", entry.first_seen_at},
      {"last_seen_at", entry.last_seen_at},
  };
  if (entry.entity) stored["entity"] = OrderedJson(*entry.entity);
  return stored;
}

// Takes its argument by value so that the entity can be moved out, which happens after the other
// fields are read. A count that is missing or not usable becomes 0.
HistoryEntry parse_history_entry(Json stored) {
  const auto count = [&](std::string_view key) { return saturated(unsigned_at(stored, key).value_or(0)); };
  HistoryEntry entry{
      .note_id = text_at(stored, "note_id"),
      .title = text_at(stored, "title"),
      .author = text_at(stored, "author"),
      .url = text_at(stored, "url"),
      .level = text_at(stored, "level"),
      .include_media = is_true_at(stored, "include_media"),
      .downloaded = is_true_at(stored, "downloaded"),
      .ocr = is_true_at(stored, "ocr"),
      .transcribed = is_true_at(stored, "transcribed"),
      .comments_loaded = count("comments_loaded"),
      .comments_total = count("comments_total"),
      .analysis_count = count("analysis_count"),
      .first_seen_at = text_at(stored, "first_seen_at"),
      .last_seen_at = text_at(stored, "last_seen_at"),
  };
  // With an entity, the flags derived from it replace the stored ones; without it the stored ones
  // stand. `comments_loaded` is kept as stored in both cases.
  if (!member(stored, "entity").is_null()) {
    strip_error_fields(entry.entity.emplace(std::move(stored["entity"])));
    derive_media_flags(entry);
  }
  return entry;
}

}  // namespace vemra::xhs
