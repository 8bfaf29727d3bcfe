/*
 * Fetches podcast data over HTTP from a configured base address, and throws if none is set.
 * Episode data comes as JSON through `get`, which makes at most two attempts; `detail` builds on
 * it and adds the show's avatar. Participants are not taken from that JSON but from the episode's
 * web page, where they are dug out of data embedded in its scripts. That page is requested once,
 * with no second attempt.
 */
#include "sites/podcast/client/catalogue.h"

#include <algorithm>
#include <sstream>

#include "async/sleep.h"
#include "config/service_urls.h"
#include "formats/html/selector.h"
#include "net/download.h"
#include "sites/podcast/client/show_avatars.h"
#include "util/text.h"

namespace vemra::podcast {
namespace {

constexpr Duration API_LIMIT = 40s;
constexpr Duration PAGE_LIMIT = 30s;
constexpr Duration PAUSE_AFTER_TRANSPORT_FAILURE = 1s;
constexpr Duration PAUSE_AFTER_BUSY_STATUS = 2s;
// 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB.
constexpr uint64_t MAX_BODY_BYTES = 64 << 20;
constexpr size_t MAX_SLUG_BYTES = 300;
constexpr const char* INVALID_JSON = "Invalid DorOvaz JSON response";

// Empty when it is worth another attempt, for which it has waited.
std::optional<HttpResponse> attempt(const HttpRequest& request, bool is_last) {
  try {
    HttpResponse response = http_send(request);
    // Only 429 and the 5xx statuses are worth a retry; a 404 returns at once. The last attempt
    // returns whatever came, so that `get` can name the status in its error.
    if (is_last || (response.status != 429 && response.status / 100 != 5)) return response;
    sleep_for(PAUSE_AFTER_BUSY_STATUS);
  } catch (const TransportError& failure) {
    // A failure in the body is reported at once as an invalid response, even on the first attempt.
    if (failure.kind() == TransportError::Kind::Body) throw Error::wrap(INVALID_JSON);
    if (is_last) throw Error::wrap("DorOvaz request failed");
    sleep_for(PAUSE_AFTER_TRANSPORT_FAILURE);
  }
  return std::nullopt;
}

// The value that `text` begins with, whatever follows it. Null if there is none.
Json leading_json(std::string_view text) {
  // Reading from a stream stops at the end of the first value, where parsing the whole text would
  // fail on what follows. A value cut off in the middle throws and so gives null.
  Json value;
  try {
    std::istringstream stream{std::string(text)};
    stream >> value;
  } catch (const Json::exception&) {
    return {};
  }
  return value;
}

// The page's data comes in scripts of the form `self.__next_f.push([1, "…"])`.
std::string page_data_in(std::string_view script) {
  const auto opened = strip_prefix(trim(script), "self.__next_f.push(");
  const auto argument = opened ? strip_suffix(*opened, ")") : std::nullopt;
  // A script of another form leads to an empty text here, which does not parse, and so to an empty
  // result. From a push of [1, "ab"] the result is ab, with the string's escapes already resolved.
  const auto chunk = try_parse_json(argument.value_or(""));
  return chunk && chunk->is_array() && chunk->size() >= 2 ? as_string(chunk->at(1)).value_or("") : "";
}

std::vector<std::string> participants_in(std::string_view page_data) {
  // The marker has plain quotes, so it is found only in text that page_data_in has decoded. From a
  // list of "A" and " " only "A" is kept, and what follows the list is ignored.
  const auto halves = split_once(page_data, R"("participants":)");
  const Json listed = halves ? leading_json(halves->second) : Json();
  if (!listed.is_array()) return {};
  std::vector<std::string> names;
  for (const Json& item : listed) {
    if (const auto name = as_string(item); name && !is_blank(*name)) names.push_back(*name);
  }
  return names;
}

}  // namespace

std::string catalogue_url() {
  if (auto url = podcast_base_url()) return std::move(*url);
  throw Error("podcast catalogue URL is not configured: set VEMRA_PODCAST_BASE_URL");
}

std::string episode_page_url(std::string_view slug) {
  return fmt::format("{}/e/{}", catalogue_url(), slug);
}

// The allowed characters need no escaping in a URL path, so `detail` can insert the slug as it is.
// 300 bytes pass; 301 bytes or an empty text do not.
bool is_valid_slug(std::string_view text) {
  const auto is_allowed = [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; };
  return !text.empty() && text.size() <= MAX_SLUG_BYTES && std::ranges::all_of(text, is_allowed);
}

Json get(std::string_view path, const QueryPairs& query) {
  const HttpRequest request{
      .url = fmt::format("{}{}{}{}", catalogue_url(), path, query.empty() ? "" : "?", form_encode(query)),
      .headers = {{"User-Agent", "Vemra/Podcast"}},
      .timeout = API_LIMIT,
      .max_body_bytes = MAX_BODY_BYTES};
  auto response = attempt(request, false);
  // The last attempt either returns a response or throws, so the response is present from here on.
  // With two full timeouts and the longer pause, a call can take about 82 seconds.
  if (!response) response = attempt(request, true);
  if (!response->is_success()) throw Error("DorOvaz HTTP {} for {}", response->status_text(), path);
  return with_context(INVALID_JSON, [&] { return parse_json(response->body); });
}

Json detail(std::string_view slug) {
  // Shared by all calls for the life of the program.
  static ShowAvatars avatars;
  if (!is_valid_slug(slug)) throw Error("Provide the episode slug returned by search or episodes");
  Json episode = get(fmt::format("/api/v1/episodes/{}", slug));
  // Guards against an answer for another episode, or one without a slug, being passed on as the
  // one asked for.
  if (text_at(episode, "slug") != slug) throw Error("Unexpected DorOvaz episode response");
  if (const auto show_id = string_at(episode, "show_id")) {
    // An avatar that isn't found is no error; the episode is then returned without the extra key.
    if (const auto avatar = avatars.find(*show_id)) episode["show_avatar_url"] = *avatar;
  }
  return episode;
}

std::vector<std::string> participants(std::string_view slug) {
  const HttpResponse response =
      http_send({.url = episode_page_url(slug), .timeout = PAGE_LIMIT, .max_body_bytes = MAX_BODY_BYTES});
  if (!response.is_success()) throw HttpStatusError(response);
  const HtmlDocument page(response.body);
  // Each script is read by itself, and the first that yields a name ends the search. If none does,
  // the result is an empty list and not an error.
  for (const HtmlNode* script : select_all(page.root(), "script")) {
    if (auto names = participants_in(page_data_in(script->text())); !names.empty()) return names;
  }
  return {};
}

}  // namespace vemra::podcast
