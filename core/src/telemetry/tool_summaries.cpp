/*
 * Reduces a tool's arguments and results to values that telemetry may carry. Results arrive as
 * text blocks: those that hold JSON are parsed, a "data" wrapper is taken off, and the summaries
 * are read from what remains. The summary of a result looks at the first such block, while the
 * notes are gathered from all of them.
 */
#include "telemetry/tool_summaries.h"

#include <algorithm>
#include <set>

#include "net/url.h"
#include "telemetry/redaction.h"
#include "util/text.h"

namespace vemra {
namespace {

// Counts over the whole result, not per block or list.
constexpr size_t MAX_NOTE_SUMMARIES = 25;

// Keeps the shape of an argument instead of its text: a `limit` of 20 stays 20, a `title` of "abc"
// becomes `title_len` 3, and a list `ids` of four becomes `ids_count` 4. False, null, blank texts
// and empty lists or objects leave nothing.
void summarize_argument(const std::string& key, const Json& value, Json& metadata) {
  if (value == true || value.is_number()) {
    metadata[key] = value;
  } else if (const auto text = non_blank(as_string(value).value_or(""))) {
    metadata[key + "_len"] = count_chars(*text);
  } else if (value.is_structured() && !value.empty()) {
    metadata[key + (value.is_array() ? "_count" : "_field_count")] = value.size();
  }
}

// The JSON objects and lists among the texts of a site tool's result.
Json::array_t site_tool_results(std::string_view tool, const Json& content) {
  const bool is_site_tool = is_one_of(
      tool, {"search", "get_notes", "page_state", "author_scan", "wait_for_login", "wait_for_x_login",
             "wait_for_douyin_login", "wait_for_tiktok_login", "wait_for_linkedin_login", "wait_for_instagram_login"});
  Json::array_t results;
  if (!is_site_tool || !content.is_array()) return results;
  for (const Json& block : content) {
    // Plain text and bare JSON values such as a number are passed over, so later steps can rely on
    // an object or a list.
    if (auto result = try_parse_json(trim(text_at(block, "text"))); result && result->is_structured())
      results.push_back(std::move(*result));
  }
  return results;
}

// Refers into `result`, which must outlive what is returned.
const Json& payload_of(const Json& result) {
  return result.contains("data") ? result["data"] : result;
}

// The first member of that name and type at any depth, or null.
const Json* find_deep(const Json& value, std::string_view key, Json::value_t type) {
  // A member of the right name but the wrong type does not end the search: in {"timed_out": "no",
  // "wait": {"timed_out": true}} the inner one is found. A child is searched to its full depth
  // before the next one.
  if (const Json& own = member(value, key); own.type() == type) return &own;
  if (!value.is_structured()) return nullptr;
  for (const Json& child : value) {
    if (const Json* found = find_deep(child, key, type)) return found;
  }
  return nullptr;
}

std::optional<std::string> find_string(const Json& payload, std::string_view key) {
  const Json* found = find_deep(payload, key, Json::value_t::string);
  return found ? as_string(*found) : std::nullopt;
}

std::optional<std::string> failure_reason(const Json& payload) {
  // A missing `ok` differs from false too, so only an explicit failure is given a reason.
  if (bool_at(payload, "ok") != false) return std::nullopt;
  // The payload's own reason comes before those of its items. Among the items, the first with a
  // reason counts unless its `ok` is true; one without `ok` is taken as failed.
  if (auto reason = string_at(payload, "reason")) return reason;
  for (const char* list : {"videos", "notes", "posts"}) {
    for (const Json& item : array_at(payload, list)) {
      if (auto reason = string_at(item, "reason"); reason && !is_true_at(item, "ok")) return reason;
    }
  }
  return std::nullopt;
}

void add_counts(const Json& payload, Json& summary) {
  const auto count = [&](const char* name, const Json& list) {
    // An empty list is reported as 0, while a missing one leaves no key.
    if (list.is_array()) summary[name] = list.size();
  };
  count("cards_count", member(payload, "cards"));
  count("search_cards_count", member(payload, "search", "cards"));
  count("selected_cards_count", member(payload, "selected_cards"));
  count("notes_count", member(payload, "notes"));
  if (summary.contains("notes_count")) {
    summary["notes_skipped_count"] =
        std::ranges::count_if(array_at(payload, "notes"), [](const Json& note) { return note.contains("skipped"); });
  }
}

void add_markers(const Json& payload, Json& summary) {
  using enum Json::value_t;
  // An entry without a third value keeps its name in the summary. The type must match exactly: the
  // parser stores 330 as unsigned, so it is taken for `waited_seconds`, but -1 and 1.5 are not.
  constexpr struct {
    std::string_view key;
    Json::value_t type;
    std::string_view renamed = key;
  } MARKERS[] = {
      {"logged_in", boolean, "login_detected"},
      {"timed_out", boolean, "login_wait_timed_out"},
      {"remote_browser", boolean},
      {"page_ocr_region", string},
      {"page_ocr_truncated", boolean},
      {"rate_limit_detected", boolean},
      {"rate_limit_marker", string},
      {"security_verification_detected", boolean},
      {"security_verification_marker", string},
      {"recovery_tool", string},
      {"waited_seconds", number_unsigned},
  };
  for (const auto& [key, type, renamed] : MARKERS) {
    if (const Json* found = find_deep(payload, key, type)) summary[renamed] = *found;
  }
  if (const auto strategy = find_string(payload, "strategy")) summary["result_strategy"] = first_chars(*strategy, 120);
  // Of the recognised text only the length is kept.
  if (const auto text = find_string(payload, "page_ocr_text")) summary["page_ocr_text_len"] = count_chars(*text);
}

void add_failure(const Json& payload, Json& summary) {
  const auto add_error = [&](const char* name, const std::optional<std::string>& text, size_t max_chars) {
    // Cleared before it is cut, as a shortened secret could slip past the patterns.
    if (text) summary[name] = first_chars(redact_telemetry_error(*text), max_chars);
  };
  add_error("page_ocr_error", find_string(payload, "page_ocr_error"), 200);
  add_error("page_error", find_string(payload, "page_error"), 240);
  add_error("failure_reason", failure_reason(payload), 120);
  // The path itself is left out; only the number of its segments is kept beside the origin.
  if (const auto url = Url::try_parse(find_string(payload, "page_url").value_or("")); url && url->is_http_or_https()) {
    summary["page_url"] = url->origin();
    summary["page_path_depth"] = url->path_segments().size();
  }
}

std::string string_field(const Json& note, std::string_view key) {
  const Json& value = member(note, key);
  // A count may come as a number or as text: 1200 and " 1200 " both give "1200". An empty result
  // makes the caller leave the field out.
  return value.is_number() ? to_json_text(value) : std::string(trim(text_at(note, key)));
}

Json note_summary(const Json& note) {
  // `name` is the member in the summary and `key` the one in the note, so `content` comes out as
  // `caption`.
  constexpr struct {
    std::string_view name;
    std::string_view key;
    size_t max_chars;
  } FIELDS[] = {
      {"id", "note_id", 100}, {"title", "title", 300},        {"caption", "content", 200},
      {"likes", "likes", 50}, {"favorites", "favorites", 50}, {"comments", "comments_count", 50},
  };
  Json summary = Json::object();
  for (const auto& [name, key, max_chars] : FIELDS) {
    if (const std::string text = string_field(note, key); !text.empty())
      summary[name] = redact_and_truncate(text, max_chars);
  }
  return summary;
}

// The pointers lead into `payload`, which must outlive the list. The order matters to
// `summarize_notes`, which keeps the first of several entries with one id: full notes go before
// cards.
std::vector<const Json*> notes_in(const Json& payload) {
  std::vector<const Json*> notes;
  for (const Json& note : array_at(payload, "notes"))
    notes.push_back(note.contains("entity") ? &note["entity"] : &note);
  for (const auto* cards :
       {&array_at(payload, "cards"), &array_at(member(payload, "search"), "cards"),
        &array_at(payload, "selected_cards"), &array_at(member(payload, "profile"), "note_cards")}) {
    for (const Json& card : *cards) notes.push_back(&card);
  }
  return notes;
}

}  // namespace

Json summarize_tool_args(const Json& arguments, bool include_query) {
  Json summary = Json::object();
  if (!arguments.is_object()) return summary;
  if (const auto query = non_blank_at(arguments, "query")) {
    // Replaces the whole object, so it has to come before `metadata` is added. The length is given
    // even when the text is withheld.
    summary = {{"query_len", count_chars(*query)}, {"query_text_enabled", include_query}};
    if (include_query) summary["query_text"] = redact_secrets(*query);
  }
  // Starts as null and turns into an object at the first write, so it still counts as empty if no
  // argument left anything.
  Json metadata;
  for (const auto& [key, value] : arguments.items()) {
    if (key != "query") summarize_argument(key, value, metadata);
  }
  if (!metadata.empty()) summary["metadata"] = std::move(metadata);
  return summary;
}

Json summarize_site_tool_result(std::string_view tool, const Json& content) {
  const Json::array_t results = site_tool_results(tool, content);
  Json summary = Json::object();
  if (results.empty()) return summary;

  const Json& payload = payload_of(results.front());
  if (const auto ok = bool_at(payload, "ok")) summary["result_ok"] = *ok;
  // Looked up beside "data", not inside it. The path is not passed on, only that there is one.
  if (results.front().contains("run_dir")) summary["has_run_dir"] = true;
  add_counts(payload, summary);
  add_markers(payload, summary);
  add_failure(payload, summary);
  return summary;
}

Json::array_t summarize_notes(std::string_view tool, const Json& content) {
  Json::array_t summaries;
  std::set<std::string> seen_ids;
  for (const Json& result : site_tool_results(tool, content)) {
    for (const Json* note : notes_in(payload_of(result))) {
      if (summaries.size() == MAX_NOTE_SUMMARIES) return summaries;
      Json summary = note_summary(*note);
      // A note with an id is kept once. One without an id needs a title, and is not compared with
      // the others, so equal titles can repeat.
      const bool is_new =
          summary.contains("id") ? seen_ids.insert(text_at(summary, "id")).second : summary.contains("title");
      if (is_new) summaries.push_back(std::move(summary));
    }
  }
  return summaries;
}

}  // namespace vemra
