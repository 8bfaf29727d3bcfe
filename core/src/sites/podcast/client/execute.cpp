/*
 * Carries out the podcast commands: it checks the arguments, asks the catalogue and shapes the
 * reply as JSON. `execute` settles the language once and hands it down to the commands that show
 * episodes. Both episode lists end in `episode_list`, which fetches every listed episode for a
 * short summary, while `read` gives a page of one chosen section. An `Error` over a single listed
 * episode stays within its entry; one over the arguments or the list itself ends the command.
 */
#include "sites/podcast/client/execute.h"

#include <algorithm>
#include <span>

#include "async/parallel.h"
#include "sites/common/arguments.h"
#include "sites/common/paging.h"
#include "sites/podcast/client/catalogue.h"
#include "sites/podcast/client/episode_views.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::podcast {
namespace {

using Language = std::optional<std::string>;

constexpr CountArgument LIMIT{"limit", 5, 1, 20};
constexpr CountArgument OFFSET{"offset", 0, 0, 10'000'000};
constexpr CountArgument MAX_CHARS{"max_chars", 12'000, 1, 20'000};
constexpr size_t MAX_OPEN_EPISODE_REQUESTS = 2;
// Caps the TL;DR of each listed episode. The entry still gives `total_chars` and `next_offset`,
// with which `read` can go on.
constexpr uint64_t MAX_SUMMARY_CHARS = 4000;
constexpr std::string_view SEARCH_SCOPE =
    "Matches may be in title, summary or transcript. Provider returns at most 20 hits without pagination; count is not "
    "a total match count. partial=true means only a recent subset was searched; zero hits is not exhaustive.";

// Only an absent key gives nullopt. A key that is present with null or a number throws, and blank
// text comes back as an empty string.
std::optional<std::string> text(const Json& arguments, std::string_view key) {
  if (!arguments.contains(key)) return std::nullopt;
  if (!member(arguments, key).is_string()) throw Error("{} must be text", key);
  return std::string(trim(text_at(arguments, key)));
}

uint64_t integer(const Json& arguments, const CountArgument& argument) {
  return read_count(arguments, argument, "an integer");
}

// Accepts either case, so "zh" becomes "ZH". `key` serves only to name the argument in the
// message.
std::string language_code(std::string_view given, std::string_view key) {
  std::string code = to_ascii_upper(given);
  if (!is_one_of(code, {"EN", "ZH"})) throw Error("{} must be EN or ZH", key);
  return code;
}

// `lang` narrows which episodes are found, while `language` elsewhere chooses the translation
// shown. An empty value here means no filter and never reaches `language_code`, which would refuse
// it.
QueryPairs filters(const Json& arguments) {
  QueryPairs pairs;
  if (const std::string show = text(arguments, "show").value_or(""); !show.empty()) pairs.emplace_back("show", show);
  if (const std::string lang = text(arguments, "lang").value_or(""); !lang.empty())
    pairs.emplace_back("lang", language_code(lang, "lang"));
  return pairs;
}

Json summary_of(const Json& hit, const Language& language) {
  try {
    const auto slug = string_at(hit, "slug");
    if (!slug) throw Error("Episode has no slug");
    return section(localized(detail(*slug), language), "tldr", {.max_chars = MAX_SUMMARY_CHARS});
  } catch (const Error& failure) {
    // The hit's own fields stand in for the detail. The hit was never localized, so its texts keep
    // whatever language the catalogue sent.
    Json entry = metadata(hit);
    entry["detail_error"] = failure.message();
    return entry;
  }
}

// Tells a reply without the array, which is an error, from one with an empty array, which is a
// valid answer. The span does not own the hits, so the caller must keep `response` alive while
// using it.
std::span<const Json> hits_in(const Json& response, std::string_view key) {
  if (!member(response, key).is_array()) throw Error("Missing DorOvaz episode array");
  return array_at(response, key);
}

Json episode_list(std::span<const Json> hits, uint64_t limit, const Language& language) {
  // `first` must not be given more than the span holds: 3 hits with a limit of 5 give 3. The
  // callback may run for several hits at once, so it only reads what it captures.
  const std::vector<Json> entries = parallel_map(hits.first(std::min(hits.size(), limit)), MAX_OPEN_EPISODE_REQUESTS,
                                                 [&](const Json& hit) { return summary_of(hit, language); });
  Json result = {{"provider", "dorovaz"},
                 {"coverage", "DorOvaz indexed episodes, not all podcasts"},
                 {"count", entries.size()},
                 {"episodes", entries}};
  if (std::ranges::any_of(entries, [](const Json& entry) { return entry.contains("detail_error"); }))
    result["details_incomplete"] = true;
  return result;
}

// The request carries no query, so the filtering happens here, on a copy of the array that can be
// shortened.
Json find_shows(const Json& arguments) {
  const std::string needle = to_lower(text(arguments, "query").value_or(""));
  const Json response = get("/api/v1/shows");
  if (!member(response, "shows").is_array()) throw Error("Missing DorOvaz shows array");
  Json::array_t shows = array_at(response, "shows");
  std::erase_if(shows, [&](const Json& show) {
    // Compares the field's JSON text, so `hosts` can match on a name inside it even when it is not
    // a plain string.
    const auto matches = [&](const char* key) { return contains(to_lower(to_json_text(member(show, key))), needle); };
    return !matches("name") && !matches("id") && !matches("hosts");
  });
  return {{"provider", "dorovaz"},
          {"coverage", "DorOvaz indexed shows, not all podcasts"},
          {"count", shows.size()},
          {"shows", shows}};
}

Json search_episodes(const Json& arguments, const Language& language) {
  const uint64_t limit = integer(arguments, LIMIT);
  QueryPairs pairs = filters(arguments);
  const std::string query = required_string(arguments, "query");
  // Counts characters, not bytes, so a Chinese word of two characters is long enough.
  if (count_chars(query) < 2 || count_chars(query) > 100) throw Error("query must contain 2–100 characters");
  pairs.emplace_back("q", query);

  const Json response = get("/api/v1/search", pairs);
  const auto hits = hits_in(response, "results");
  Json result = episode_list(hits, limit, language);
  result["query"] = member(response, "q");
  // The limit is not sent to the provider; the cut is made here. With 12 hits and a limit of 5,
  // `count` is 5, this is 12 and `omitted_by_limit` is 7. With 3 hits the `min` makes the omitted
  // number 0, where a plain unsigned subtraction would wrap around.
  result["returned_by_provider"] = hits.size();
  result["omitted_by_limit"] = hits.size() - std::min(hits.size(), limit);
  result["partial"] = response.value("partial", Json(false));
  if (response.contains("searched_recent")) result["searched_recent"] = response["searched_recent"];
  result["search_scope"] = SEARCH_SCOPE;
  return result;
}

Json list_episodes(const Json& arguments, const Language& language) {
  const uint64_t limit = integer(arguments, LIMIT);
  QueryPairs pairs = filters(arguments);
  // Unlike in a search, the provider does the paging here, and `episode_list` cuts at the limit
  // again should more arrive.
  pairs.emplace_back("limit", std::to_string(limit));
  pairs.emplace_back("offset", std::to_string(integer(arguments, OFFSET)));

  const Json response = get("/api/v1/episodes", pairs);
  const auto hits = hits_in(response, "episodes");
  // Checked before `episode_list`, so that no episode is fetched for a reply that will be refused.
  if (!response.contains("pagination")) throw Error("Missing DorOvaz pagination");
  Json result = episode_list(hits, limit, language);
  result["pagination"] = response["pagination"];
  return result;
}

Json read_episode(const Json& arguments, const Language& language) {
  const std::string slug = required_string(arguments, "slug");
  const std::string name = text(arguments, "section").value_or("tldr");
  // Refused before `detail`, so an unknown name costs no request. "full" is allowed here.
  if (std::ranges::count(SECTION_NAMES, name) == 0) throw Error("Unknown section: {}", name);
  // The same `offset` argument counts characters here, but episodes in `list_episodes`.
  const TextRange range{integer(arguments, OFFSET), integer(arguments, MAX_CHARS)};
  return section(localized(detail(slug), language), name, range);
}

}  // namespace

Json execute(std::string_view command, const Json& arguments) {
  // Without a catalogue, mending the arguments would not help.
  catalogue_url();
  // Without the argument this stays empty, which `localized` takes as the episode's own language.
  // Blank text is refused by `language_code`.
  Language language = text(arguments, "language");
  if (language) language = language_code(*language, "language");

  if (command == "shows") return find_shows(arguments);
  if (command == "search") return search_episodes(arguments, language);
  if (command == "episodes") return list_episodes(arguments, language);
  if (command == "read") return read_episode(arguments, language);
  throw Error("Unknown podcast command");
}

}  // namespace vemra::podcast
