/*
 * Plays a video site on the test server: short links redirect, the media hosts serve posters and
 * videos with selectable faults, and other paths get one HTML shell whose data comes from the
 * /api/ calls. Content is computed from the index in a video's id, so search, profile and video
 * answers agree without a stored catalogue. mutex_ guards the switches, the request logs and the
 * cached media. answer_api() expects it to be held, while the delays, the making of the sample
 * video and the sending happen without it.
 */
#include "support/tiktok/tiktok_site.h"

#include <thread>

#include "config/settings.h"
#include "embedded/tiktok_site_page.h"
#include "support/media_samples.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// With four handles this makes 48 videos, and one creator's twelve fill two grid pages of six.
constexpr size_t VIDEOS_PER_CREATOR = 12;
constexpr size_t SEARCH_PAGE = 12;
constexpr size_t GRID_PAGE = 6;
constexpr size_t COMMENT_PAGE = 20;
// Not a multiple of COMMENT_PAGE, so the last page is a short one: 20, 20, then 5.
constexpr size_t COMMENTS_PER_VIDEO = 45;
constexpr std::string_view HANDLES[] = {"catlover", "whiskers.daily", "meow_mix", "tabby.tales"};
constexpr std::string_view VIDEO_HOST = "https://v16-webapp.tiktokv.com";
constexpr std::string_view PICTURE_HOST = "https://p16-sign.tiktokcdn.com";

// The last three digits are the index, so an id ending in "013" gives 13. The id needs at least
// three characters, or the subtraction wraps and substr() throws. The three digits alone are
// enough, which the replies rely on.
size_t index_of(std::string_view video_id) {
  return parse_number<size_t>(video_id.substr(video_id.size() - 3)).value_or(0);
}

std::string nickname(std::string_view handle) {
  return fmt::format("{} 🐱", handle);
}

Json author_of(std::string_view handle, size_t number) {
  return {{"uniqueId", handle}, {"nickname", nickname(handle)}, {"id", fmt::format("68{:017}", number)}};
}

// Everything follows from the index. Index 13 is "part 14" by the second creator, was made 13
// hours after the first video and has 1013 likes.
Json video_state(std::string_view id) {
  const size_t index = index_of(id);
  const std::string handle = TikTokSite::handle_of(id);
  return {
      {"id", id},
      {"desc", fmt::format("Cats being cats, part {} #cats #kitten", index + 1)},
      {"createTime", 1735000000 + index * 3600},
      {"author", author_of(handle, index / VIDEOS_PER_CREATOR)},
      {"stats",
       {{"diggCount", 1000 + index}, {"commentCount", COMMENTS_PER_VIDEO}, {"shareCount", 7}, {"playCount", 52000}}},
      {"textExtra", {{{"hashtagName", "cats"}}, {{"hashtagName", "kitten"}}}},
      {"video",
       {{"playAddr", fmt::format("{}/video/tos/{}.mp4?mime_type=video_mp4", VIDEO_HOST, id)},
        {"cover", fmt::format("{}/obj/{}.jpg?x-expires=1&x-signature=ab", PICTURE_HOST, id)},
        {"duration", 3}}}};
}

// Search results and profile grids use this form: the full state of the video, plus the top-level
// fields of a card.
Json card_state(std::string_view id) {
  Json item = video_state(id);
  // The page's own cover address, whose signature the desktop view cannot load.
  item["cover"] = fmt::format("{}/obj/{}.jpg?x-signature=ab%2Fcd", PICTURE_HOST, id);
  item["views"] = "52K";
  return item;
}

// An offset at or past the end gives no items and no more pages. With 48 ids and a size of 12,
// offset 36 gives the last twelve, and hasMore is false because 36 + 12 is not below 48.
Json page_of(const std::vector<std::string>& ids, size_t offset, size_t size, Json (*state_of)(std::string_view)) {
  Json::array_t items;
  for (size_t at = offset; at < std::min(ids.size(), offset + size); ++at) items.push_back(state_of(ids[at]));
  return {{"items", items}, {"hasMore", offset + size < ids.size()}};
}

// Ids read "c013-4" for a comment and "r013-41" for a reply: a letter, the video's last three
// digits, a dash and the number. The "replies" call takes them apart by position, so the two must
// change together. Comments whose number divides by 4 announce two replies, which is how many that
// call gives; replies announce none.
Json comment_of(std::string_view video_id, size_t number, bool reply) {
  const std::string id = fmt::format("{}{}-{}", reply ? "r" : "c", video_id.substr(video_id.size() - 3), number);
  return {{"id", id},
          {"author", fmt::format("fan_{}", number % 7)},
          {"text", fmt::format("{} number {}", reply ? "Reply" : "Comment", number)},
          {"likes", std::to_string(number * 3)},
          {"time", "2d ago"},
          {"reply_count", !reply && number % 4 == 0 ? 2 : 0}};
}

}  // namespace

TikTokSite::TikTokSite(TlsServer& server)
    : hosting_(server,
               {"www.tiktok.com", "vm.tiktok.com", "vt.tiktok.com", "p16-sign.tiktokcdn.com", "v16-webapp.tiktokv.com"},
               std::bind_front(&TikTokSite::answer, this)) {
  // TestTab makes only the platform "other" instant, so this one needs its own setting.
  set_config_key("browser.action_speeds.tiktok", "instant");
}

void TikTokSite::set(TikTokSwitches switches) {
  // Replaces all the switches at once, so an earlier sign_in() lasts only if the new ones are
  // signed in too.
  const std::lock_guard lock(mutex_);
  switches_ = std::move(switches);
}

void TikTokSite::sign_in() {
  const std::lock_guard lock(mutex_);
  switches_.signed_in = true;
}

std::string TikTokSite::plant(const HostilePost& hostile) {
  const std::lock_guard lock(mutex_);
  // Only the "video" call shows the planted texts; search and profile cards keep the computed
  // ones.
  planted_ = hostile.texts();
  return video_ids().front();
}

std::vector<std::string> TikTokSite::video_ids() {
  std::vector<std::string> ids;
  // Ids come grouped by creator: 000 to 011 belong to the first handle, 012 to 023 to the second.
  for (size_t index = 0; index < std::size(HANDLES) * VIDEOS_PER_CREATOR; ++index)
    ids.push_back(fmt::format("7300000000000000{:03}", index));
  return ids;
}

std::string TikTokSite::handle_of(std::string_view video_id) {
  // Index 13 / 12 gives 1, the second handle. The remainder keeps an index past the last video
  // inside the array, so 48 starts again at the first handle.
  return std::string(HANDLES[index_of(video_id) / VIDEOS_PER_CREATOR % std::size(HANDLES)]);
}

std::string TikTokSite::short_link(std::string_view video_id) {
  return fmt::format("https://vm.tiktok.com/ZM{}/", video_id);
}

// Made on first use, which takes a while: the site's pages are answered meanwhile.
std::string TikTokSite::video_bytes() {
  // Lets one caller at a time make the video; those who wait here then find it ready. It is taken
  // before mutex_, and that order must stay, or two threads could block each other.
  const std::lock_guard making(making_video_);
  std::unique_lock lock(mutex_);
  if (video_bytes_.empty()) {
    lock.unlock();
    std::string made = sample_video();
    lock.lock();
    // Checked again, because set_video_bytes() takes only mutex_ and may have stored its bytes
    // meanwhile; those are kept.
    if (video_bytes_.empty()) video_bytes_ = std::move(made);
  }
  return video_bytes_;
}

void TikTokSite::set_video_bytes(std::string bytes) {
  const std::lock_guard lock(mutex_);
  video_bytes_ = std::move(bytes);
}

void TikTokSite::release_videos() {
  // Lets the responses that VideoHost::Held stopped halfway send their second half.
  videos_released_.set();
}

std::string TikTokSite::poster_bytes() {
  const std::lock_guard lock(mutex_);
  // Unlike the video, the picture is made with mutex_ held, so its first request holds up the
  // others that need the lock.
  if (poster_bytes_.empty()) poster_bytes_ = sample_picture("poster.jpg", "orange", 72, 128);
  return poster_bytes_;
}

std::vector<std::string> TikTokSite::loaded_pages() const {
  const std::lock_guard lock(mutex_);
  return loaded_pages_;
}

std::vector<SiteInput> TikTokSite::input() const {
  return input_.events();
}

std::vector<std::string> TikTokSite::media_requests() const {
  const std::lock_guard lock(mutex_);
  return media_requests_;
}

void TikTokSite::answer(const Request& request, Response& response) {
  if (request.host == "vm.tiktok.com" || request.host == "vt.tiktok.com") {
    // Undoes short_link(): "/ZM", the id and a slash come down to the id, from which the creator's
    // handle for the full address is computed.
    const std::string id(trim(trim_start(request.path, "/ZM"), "/"));
    return response.redirect(fmt::format("https://www.tiktok.com/@{}/video/{}", handle_of(id), id), 301);
  }
  if (request.host == "p16-sign.tiktokcdn.com") {
    {
      // Released at the end of this block, since poster_bytes() locks the same mutex.
      const std::lock_guard lock(mutex_);
      media_requests_.push_back(request.url);
    }
    return response.send(200, poster_bytes(), "image/jpeg");
  }
  if (request.host == "v16-webapp.tiktokv.com") return send_video(request, response);
  if (const auto file = strip_prefix(request.path, "/static/"))
    return response.send(200, embedded::TIKTOK_SITE_PAGE.at(*file), "text/javascript");
  const auto name = strip_prefix(request.path, "/api/");
  // What is neither a script nor a call counts as a page load, whatever its path.
  if (!name) return send_page(request, response);
  // Recorded for the scripted model, which reads the page once it has drawn.
  if (*name == "drawn") return response.send_json(Json::object());
  // Waits before taking the lock, so that a slow answer delays only itself. Input reports are
  // taken without the wait.
  if (*name != "input") std::this_thread::sleep_for(std::chrono::milliseconds(DELAY_MS));
  std::unique_lock lock(mutex_);
  const Json reply = answer_api(*name, request.json());
  // Unlocked before sending, so that a slow client does not hold up the site.
  lock.unlock();
  response.send_json(reply);
}

void TikTokSite::send_page(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  const auto query = split_once(request.url, "?");
  // Kept without the host, as in "/search?q=cats". The length of this list also decides when the
  // captcha appears.
  loaded_pages_.push_back(query ? fmt::format("{}?{}", request.path, query->second) : request.path);
  lock.unlock();
  response.send_html(embedded::TIKTOK_SITE_PAGE.at("index.html"));
}

void TikTokSite::send_video(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  media_requests_.push_back(request.url);
  // Copied so that the lock can go: video_bytes() takes it again, and a held response may wait
  // long for release_videos().
  const VideoHost host = switches_.video_host;
  lock.unlock();
  if (host == VideoHost::RedirectsAway) return response.redirect("https://cdn.example.test/video.mp4");
  // The redirect's own target ends in ".m3u8" and so passes on, which keeps this from redirecting
  // forever.
  if (host == VideoHost::Playlist && !request.path.ends_with(".m3u8"))
    return response.redirect(fmt::format("{}/index.m3u8", request.path));
  // Announces 128 MiB and one byte but writes no body, so a client can judge the size only by the
  // header.
  if (host == VideoHost::Oversized) {
    response.set_header("Content-Length", std::to_string((128 << 20) + 1));
    response.begin(200, "video/mp4");
    return response.cut_off();
  }
  // The site's pages fetch their videos too, as the player does.
  const std::string origin = request.header("origin");
  // Either an Origin or a Range header is enough to pass; a plain download with neither is
  // refused.
  if (host == VideoHost::PagesOnly && origin.empty() && request.header("range").empty())
    return response.send(403, "forbidden");
  if (!origin.empty()) {
    // Browsers reject the wildcard "*" for requests with credentials, so the origin is echoed.
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Allow-Credentials", "true");
  }
  const std::string bytes = video_bytes();
  // The whole length is announced but only half is written, so the client knows that more is due.
  // Both modes ignore a Range header.
  if (host == VideoHost::Stalls || host == VideoHost::Held) {
    response.set_header("Content-Length", std::to_string(bytes.size()));
    response.begin(200, "video/mp4");
    response.write(bytes.substr(0, bytes.size() / 2));
    if (host == VideoHost::Stalls) return response.stall();
    // Blocks this handler until release_videos(), then sends the rest from the same midpoint: 5
    // bytes go out as 2 and 3.
    videos_released_.wait();
    return response.write(bytes.substr(bytes.size() / 2));
  }
  const std::string range_header = request.header("range");
  const auto range = strip_prefix(range_header, "bytes=");
  if (!range) return response.send(200, bytes, "video/mp4");
  const auto [first_text, last_text] = split_once(*range, "-").value_or(std::pair("0", ""));
  // Both ends are inclusive and are cut to the last byte. For 1000 bytes, "bytes=900-" gives 900
  // to 999, a length of 99 + 1 = 100 and "bytes 900-999/1000".
  const size_t first = std::min(parse_number<size_t>(first_text).value_or(0), bytes.size() - 1);
  const size_t last = std::min(parse_number<size_t>(last_text).value_or(bytes.size() - 1), bytes.size() - 1);
  response.set_header("Content-Range", fmt::format("bytes {}-{}/{}", first, last, bytes.size()));
  response.set_header("Accept-Ranges", "bytes");
  response.set_header("Content-Length", std::to_string(last - first + 1));
  response.begin(206, "video/mp4");
  response.write(bytes.substr(first, last - first + 1));
}

// The caller holds mutex_, so nothing here may call a method that locks it, such as video_bytes().
// input_ has a mutex of its own. A name that matches no branch is answered as a request for
// comments.
Json TikTokSite::answer_api(std::string_view name, const Json& request) {
  if (name == "input") {
    input_.record(request);
    return Json::object();
  }
  if (name == "session") {
    // The limit counts page loads that are let through: with 2, the third load brings the captcha.
    // A call marked "probe" is told there is none.
    const bool captcha = switches_.captcha_after_pages && loaded_pages_.size() > *switches_.captcha_after_pages;
    return {{"signed_in", switches_.signed_in},
            {"delay_ms", DELAY_MS},
            {"modal_delay_ms", switches_.modal_delay_ms},
            {"modal_ms", switches_.modal_ms},
            {"captcha", captcha && !is_true_at(request, "probe")},
            {"search_error", switches_.search_error},
            {"redesigned_cards", switches_.redesigned_cards}};
  }
  if (name == "search") {
    std::vector<std::string> ids;
    // The query must occur as a whole in the description, ignoring case, and an empty one finds
    // nothing. "cats" matches all 48 videos, "part 4" ten of them: 4 and 40 to 48.
    const std::string query = to_lower(text_at(request, "q"));
    for (const std::string& id : video_ids())
      if (!query.empty() && contains(to_lower(text_at(video_state(id), "desc")), query)) ids.push_back(id);
    return page_of(ids, request.value("offset", 0), SEARCH_PAGE, card_state);
  }
  if (name == "user" || name == "posts") {
    const std::string handle = text_at(request, "handle");
    const auto known = std::ranges::find(HANDLES, handle);
    // An unknown handle gets an empty object for both calls, with neither a user nor items.
    if (known == std::end(HANDLES)) return Json::object();
    const size_t creator = size_t(known - std::begin(HANDLES));
    if (name == "posts") {
      std::vector<std::string> ids;
      for (const std::string& id : video_ids())
        if (handle_of(id) == handle) ids.push_back(id);
      return page_of(ids, request.value("offset", 0), GRID_PAGE, card_state);
    }
    Json user = author_of(handle, creator);
    user["signature"] = "Cats, every day.\nNew videos on Sundays.";
    user["verified"] = creator == 0;
    return {{"user",
             {{"user", user},
              {"stats",
               {{"followerCount", 120000},
                {"followingCount", 12},
                {"heartCount", 3400000},
                {"videoCount", VIDEOS_PER_CREATOR}}}}}};
  }
  if (name == "video") {
    const std::string id = text_at(request, "id");
    if (switches_.removed_videos.contains(id)) return {{"removed", true}};
    const bool canonical = text_at(request, "path").starts_with("/@");
    // The order of the tests matters: an id is noted only for a "/@" path with the switch on. Its
    // first such call gets an empty object and later ones the video, while calls from other paths
    // do not use up that first turn.
    if (canonical && switches_.late_first_hydration && hydrated_videos_.insert(id).second) return Json::object();
    Json video = video_state(id);
    if (planted_ && id == video_ids().front()) {
      video["desc"] = planted_->text;
      // The computed hashtags belong to the description just replaced, so they go with it.
      video["textExtra"] = Json::array();
      video["author"]["nickname"] = planted_->author;
    }
    return {{"video", video}};
  }
  const std::string id = text_at(request, "id");
  if (name == "replies") {
    // For "c013-4" the number is 4, and the replies become "r013-41" and "r013-42". The three
    // digits stand in for the video's id, as comment_of() reads no more of it.
    const size_t number = parse_number<size_t>(split_once(id, "-")->second).value_or(0);
    return {{"items",
             {comment_of(id.substr(1, 3), number * 10 + 1, true), comment_of(id.substr(1, 3), number * 10 + 2, true)}}};
  }
  // Comments, 20 at a time.
  const size_t cursor = request.value("cursor", 0);
  Json::array_t items;
  for (size_t number = cursor + 1; number <= std::min(COMMENTS_PER_VIDEO, cursor + COMMENT_PAGE); ++number)
    items.push_back(comment_of(id, number, false));
  return {{"items", items}, {"hasMore", cursor + COMMENT_PAGE < COMMENTS_PER_VIDEO}};
}

}  // namespace vemra::test
