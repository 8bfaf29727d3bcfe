/*
 * Plays the creator site from two lists: `notes_`, which the note manager pages through, and
 * `published_`, which records what the form submitted. `answer` serves the page and its script and
 * passes /api/ calls to `answer_api` under the lock. Publishing adds to both lists, `add_note`
 * only to the first.
 */
#include "support/xhs/creator_site.h"

#include <thread>

#include "config/settings.h"
#include "embedded/creator_site_page.h"
#include "support/xhs/xhs_site.h"
#include "util/encoding.h"
#include "util/text.h"

namespace vemra::test {

CreatorSite::CreatorSite(TlsServer& server)
    : hosting_(server, {"creator.xiaohongshu.com"}, std::bind_front(&CreatorSite::answer, this)) {
  set_config_key("browser.action_speeds.xhs", "instant");
}

void CreatorSite::set(CreatorSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = std::move(switches);
}

void CreatorSite::add_note(std::string title, Timestamp time) {
  const std::lock_guard lock(mutex_);
  list({.title = std::move(title), .time = time});
}

std::vector<CreatorNote> CreatorSite::published() const {
  const std::lock_guard lock(mutex_);
  return published_;
}

void CreatorSite::answer(const Request& request, Response& response) {
  if (request.path == "/static/main.js") {
    return response.send(200, embedded::CREATOR_SITE_PAGE.at("main.js"), "text/javascript");
  }
  const auto name = strip_prefix(request.path, "/api/");
  if (!name) return response.send_html(embedded::CREATOR_SITE_PAGE.at("index.html"));

  std::unique_lock lock(mutex_);
  const Json reply = answer_api(*name, request.json());
  lock.unlock();
  // Sleeps without the lock and after the work, so a note is in `published_` before the page hears
  // of it.
  std::this_thread::sleep_for(XhsSite::DELAY);
  response.send_json(reply);
}

Json CreatorSite::answer_api(std::string_view name, const Json& request) {
  if (name == "session")
    return {{"account", switches_.account},
            {"list_delay_ms", to_millis(switches_.list_delay)},
            {"shows_count", switches_.shows_count}};
  if (name == "publish") {
    CreatorNote note{.title = request.at("title"), .time = now(), .body = request.at("body")};
    for (const Json& picture : request.at("pictures")) note.pictures.push_back(*base64_decode(*as_string(picture)));
    // `list` assigns the id, so the record is copied from what it returns. That reference holds
    // only until the next insertion into `notes_`.
    published_.push_back(list(std::move(note)));
    return {{"shown", switches_.confirms_publishing}};
  }
  Json::array_t batch;
  for (size_t at = request.at("offset"); at < notes_.size() && batch.size() < request.at("count"); ++at) {
    const CreatorNote& note = notes_[at];
    // Shifts UTC by eight hours to show Beijing time: 01:30 UTC reads 09:30.
    batch.push_back({{"id", note.id}, {"title", note.title}, {"time", format_utc(note.time + 8h, "%Y-%m-%d %H:%M")}});
  }
  return {{"notes", batch}, {"total", notes_.size()}};
}

const CreatorNote& CreatorSite::list(CreatorNote note) {
  // The count before insertion serves as number: 0, then 1. It stays unique because notes are
  // never removed.
  note.id = fmt::format("ab{:022x}", notes_.size());
  return *notes_.insert(notes_.begin(), std::move(note));
}

}  // namespace vemra::test
