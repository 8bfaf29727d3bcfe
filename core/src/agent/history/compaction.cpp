#include "agent/history/compaction.h"

#include <algorithm>
#include <functional>
#include <span>

#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view CUT_MARK = "... [truncated]";
constexpr size_t SHORT_STRING_CHARS = 320;
constexpr size_t OCR_CHARS = 1000;

constexpr std::string_view ENTITY_KEYS[] = {
    "id",           "entity_id", "note_id",        "type",      "entity_type",     "title",
    "author",       "url",       "resolved_url",   "summary",   "content_summary", "key_points",
    "top_comments", "likes",     "comments_count", "favorites", "screenshot",      "artifact_path"};
constexpr std::string_view RESULT_KEYS[] = {"ok",          "error",  "message", "site",  "action",
                                            "entity_type", "query",  "count",   "state", "result",
                                            "cards",       "entity", "title",   "url",   "summary"};

std::string truncate_result(std::string_view text, size_t limit) {
  return truncate_chars(text, limit, "\n... [truncated]");
}

const std::string& text_of(const Json& string) {
  return string.get_ref<const std::string&>();
}

// At most `count` of the object's members, the `preferred` ones first, each through `reduce`.
Json keep_members(const Json& object, std::span<const std::string_view> preferred, size_t count,
                  const std::function<Json(std::string_view key, const Json& value)>& reduce) {
  Json kept = Json::object();
  const auto keep = [&](const std::string& key) {
    if (kept.size() < count && object.contains(key) && !kept.contains(key)) kept[key] = reduce(key, object[key]);
  };
  for (const std::string_view key : preferred) keep(std::string(key));
  for (const auto& item : object.items()) keep(item.key());
  return kept;
}

// Applies `change` to every member named `key`, at any depth. Both answer whether something changed.
bool change_members(Json& value, std::string_view key, bool (*change)(Json&)) {
  if (!value.is_structured()) return false;
  bool changed = false;
  for (auto item = value.begin(); item != value.end(); ++item)
    changed |= value.is_object() && item.key() == key ? change(*item) : change_members(*item, key, change);
  return changed;
}

bool omit_comments(Json& comments) {
  comments = "[omitted to fit context; full data in the run artifact]";
  return true;
}

// The texts of one post's images share one budget.
bool cap_ocr_texts(Json& texts) {
  Json kept = Json::array();
  size_t budget = OCR_CHARS;
  bool cut = false;
  for (const Json& item : texts) {
    if (!item.is_string()) kept.push_back(item);
    if (!item.is_string() || cut) continue;

    const size_t length = count_chars(text_of(item));
    cut = length > budget;
    if (cut) {
      kept.push_back(budget == 0 ? std::string(CUT_MARK) : truncate(text_of(item), budget));
    } else {
      kept.push_back(item);
      budget -= length;
    }
  }
  texts = std::move(kept);
  return cut;
}

bool cap_ocr_text(Json& value) {
  if (value.is_array()) return cap_ocr_texts(value);
  if (!value.is_string() || count_chars(text_of(value)) <= OCR_CHARS) return false;
  value = truncate(text_of(value), OCR_CHARS);
  return true;
}

Json compact_json_value_with_body_cap(const Json& value, size_t body_cap) {
  constexpr size_t MAX_ITEMS = 5;
  constexpr size_t MAX_MEMBERS = 16;

  if (value.is_string()) return truncate(text_of(value), SHORT_STRING_CHARS);
  if (value.is_object()) {
    Json kept = keep_members(value, RESULT_KEYS, MAX_MEMBERS, [&](std::string_view key, const Json& item) -> Json {
      if (key == "content" && item.is_string()) return truncate(text_of(item), body_cap);
      return compact_json_value_with_body_cap(item, body_cap);
    });
    // Its key sorts before any letter or digit, so the model learns first that there is more.
    if (value.size() > MAX_MEMBERS)
      kept["..."] =
          fmt::format("[{} more members truncated; full object in the run artifact]", value.size() - MAX_MEMBERS);
    return kept;
  }
  if (!value.is_array()) return value;

  Json kept = Json::array();
  for (size_t index = 0; index < std::min(value.size(), MAX_ITEMS); ++index)
    kept.push_back(compact_json_value_with_body_cap(value[index], body_cap));
  if (value.size() > MAX_ITEMS)
    kept.push_back(
        fmt::format("... [{} more items truncated; full list in the run artifact]", value.size() - MAX_ITEMS));
  return kept;
}

}  // namespace

std::string truncate(std::string_view text, size_t limit) {
  return truncate_chars(trim(text), limit, CUT_MARK);
}

Json compact_value_depth(const Json& value, size_t depth) {
  constexpr size_t LEVELS = 3;
  constexpr size_t MAX_ITEMS = 8;
  constexpr size_t MAX_MEMBERS = 20;
  constexpr size_t MAX_STRING_CHARS = 600;

  if (value.is_string()) return truncate(text_of(value), depth < LEVELS ? MAX_STRING_CHARS : SHORT_STRING_CHARS);
  if (depth >= LEVELS || !value.is_structured()) return value;
  if (value.is_object()) {
    return keep_members(value, ENTITY_KEYS, MAX_MEMBERS,
                        [&](std::string_view, const Json& item) { return compact_value_depth(item, depth + 1); });
  }

  Json kept = Json::array();
  for (size_t index = 0; index < std::min(value.size(), MAX_ITEMS); ++index)
    kept.push_back(compact_value_depth(value[index], depth + 1));
  return kept;
}

std::string compress_text_maybe_json(std::string_view text, size_t limit) {
  constexpr size_t LONG_BODY_CHARS = 2000;
  const auto fits = [&](std::string_view candidate) {
    return candidate.size() <= limit || count_chars(candidate) <= limit;
  };

  if (fits(text)) return std::string(text);
  auto value = try_parse_json(text);
  if (!value) return truncate_result(text, limit);
  // Most of a long result is often its indentation, which the model can do without.
  if (std::string whole = to_json_text(*value); fits(whole)) return whole;

  for (const auto& [key, change] : {std::pair{"ocr_text", &cap_ocr_text}, std::pair{"top_comments", &omit_comments}}) {
    if (!change_members(*value, key, change)) continue;
    if (std::string reduced = to_json_text(*value); fits(reduced)) return reduced;
  }
  if (std::string outline = to_pretty_json(compact_json_value_with_body_cap(*value, LONG_BODY_CHARS)); fits(outline))
    return outline;
  return truncate_result(to_pretty_json(compact_json_value_with_body_cap(*value, SHORT_STRING_CHARS)), limit);
}

}  // namespace vemra
