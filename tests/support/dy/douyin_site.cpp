/*
 * Plays a video site with its short links, media hosts and JSON interface, all from vectors of
 * works and creators behind one mutex. answer() routes by host first, then by path: redirects for
 * shared links, send_media() for files, send_page() for the page and its scripts, and answer_api()
 * for the data the page asks for. Tests change what the site holds or how it misbehaves through
 * the setters, and later requests see the change. They read back which pages were loaded, which
 * files were downloaded and what input the page reported.
 */
#include "support/dy/douyin_site.h"

#include <thread>

#include "config/settings.h"
#include "embedded/douyin_site_page.h"
#include "formats/image.h"
#include "support/paths.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr size_t CARD_PAGE_SIZE = 10;
constexpr size_t COMMENT_PAGE_SIZE = 5;
constexpr size_t SEARCH_RESULTS = 60;
// Every so many results is a live room, which is no work.
constexpr size_t LIVE_EVERY = 7;
// 128 MiB, or 134217728 bytes.
constexpr uint64_t MEDIA_CAP = 128ull << 20;

// Cuts one page out of a list. Both ends are clamped, so an offset past the end gives an empty
// page rather than an invalid range. Of 12 items in pages of 5, offset 5 gives five with more to
// come, and offset 10 gives the last two with hasMore false.
template <typename Item>
Json page_of(const std::vector<Item>& items, size_t offset, size_t size) {
  Json::array_t page(items.begin() + std::min(offset, items.size()),
                     items.begin() + std::min(offset + size, items.size()));
  return {{"items", page}, {"hasMore", offset + size < items.size()}};
}

// A result of a search that has no page of its own: the query makes its id and title.
Json search_card(std::string_view query, size_t index) {
  // Leaves two decimal digits for the index, which stays below 60: a remainder of 123 and index 4
  // make 12304. The largest serial, 9999959, fits into 32 bits. The hash is the same throughout a
  // run, so asking again for a page gives the same ids.
  const uint32_t serial = static_cast<uint32_t>(std::hash<std::string_view>()(query) % 100000) * 100 + index;
  const std::string id = douyin_work_id(1'700'000'000 + static_cast<int64_t>(index) * 3600, serial);
  // True for indices 6, 13, 20 and so on, which makes 8 live rooms among the 60 results.
  if (index % LIVE_EVERY == LIVE_EVERY - 1)
    return {{"live", true}, {"id", id}, {"title", fmt::format("{}直播 {}", query, index)}};
  return {
      {"id", id},
      {"title", fmt::format("{}视频 {}", query, index)},
      {"author", {{"secUid", "MS4wSearch" + std::to_string(index % 5)}, {"name", fmt::format("作者{}", index % 5)}}},
      {"likes", fmt::format("{}", 100 + index)},
      {"duration", "0:15"}};
}

}  // namespace

DouyinSite::DouyinSite(TlsServer& server)
    : video_bytes_(read_file(fixture_path("front_end/clip.mp4"))),
      audio_bytes_(video_bytes_),
      cover_bytes_(encode_jpeg(Bitmap({.width = 90, .height = 120}, {200, 120, 40}), 80)),
      hosting_(server,
               {"www.douyin.com", "v.douyin.com", "iesdouyin.com", "www.iesdouyin.com", "*.douyinvod.com",
                "*.douyinpic.com", std::string(FOREIGN_HOST)},
               std::bind_front(&DouyinSite::answer, this)) {
  set_config_key("browser.action_speeds.dy", "instant");
}

// Returns a copy, since a reference would be read after the lock is gone. An index out of range
// throws.
DouyinWork DouyinSite::work(size_t index) const {
  const std::lock_guard lock(mutex_);
  return works_.at(index);
}

DouyinCreator DouyinSite::creator(size_t index) const {
  const std::lock_guard lock(mutex_);
  return creators_.at(index);
}

// `edit` runs under the mutex, so it must not call other methods of the site that lock it. If it
// changes author_id, the new id must belong to a known creator.
void DouyinSite::edit_work(size_t index, const std::function<void(DouyinWork&)>& edit) {
  const std::lock_guard lock(mutex_);
  edit(works_.at(index));
}

// Puts hostile texts into the first work, its first comment and a new creator. It overwrites them
// in place, so the former texts are gone for the rest of the test.
DouyinWork DouyinSite::plant(const HostilePost& hostile) {
  const std::lock_guard lock(mutex_);
  DouyinCreator creator = creators_.front();
  creator.sec_uid = "MS4wMallory";
  creator.name = hostile.author();
  // The work below will name this creator, and answer_api() dereferences the author it looks up,
  // so the creator has to be on the list.
  creators_.push_back(creator);
  DouyinWork& work = works_.front();
  work.description = hostile.text();
  // works_page() goes by this field, so the work moves from its former author's list to the new
  // one.
  work.author_id = creator.sec_uid;
  DouyinComment& comment = work.comments.front();
  comment.author = hostile.author();
  comment.author_id = creator.sec_uid;
  comment.text = hostile.comment();
  return work;
}

void DouyinSite::set(DouyinSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = switches;
  // Starts the count anew, so the refusals asked for apply to the requests after this call.
  works_lists_refused_ = 0;
}

void DouyinSite::set_media(std::string video, std::string audio, std::string cover) {
  const std::lock_guard lock(mutex_);
  video_bytes_ = std::move(video);
  audio_bytes_ = std::move(audio);
  cover_bytes_ = std::move(cover);
}

std::string DouyinSite::video_bytes() const {
  const std::lock_guard lock(mutex_);
  return video_bytes_;
}

std::string DouyinSite::audio_bytes() const {
  const std::lock_guard lock(mutex_);
  return audio_bytes_;
}

std::string DouyinSite::cover_bytes() const {
  const std::lock_guard lock(mutex_);
  return cover_bytes_;
}

// Lets a download of the Held kind send its second half. It takes no lock, so it cannot be blocked
// by requests in progress.
void DouyinSite::release_media() {
  media_released_.set();
}

std::vector<SiteInput> DouyinSite::input() const {
  return input_.events();
}

std::vector<std::string> DouyinSite::loaded_pages() const {
  const std::lock_guard lock(mutex_);
  return loaded_pages_;
}

std::vector<std::string> DouyinSite::downloads() const {
  const std::lock_guard lock(mutex_);
  return downloads_;
}

void DouyinSite::answer(const Request& request, Response& response) {
  if (request.host == "v.douyin.com") {
    // Any path on the short-link host leads to the first work, through the share address below and
    // on to its page. work() locks the mutex, so it must not be held here.
    return response.redirect(fmt::format("https://www.iesdouyin.com/share/video/{}/", work(0).id));
  }
  if (request.host.ends_with("iesdouyin.com")) {
    const auto id = strip_prefix(request.path, "/share/video/");
    // A share path may end in a slash: from 123/ the trim leaves 123. Any other path on this host
    // ends up at /video/ without an id.
    return response.redirect(fmt::format("https://www.douyin.com/video/{}", id ? trim(*id, "/") : ""));
  }
  // The hosts left over serve nothing but media.
  if (request.host != "www.douyin.com") return send_media(request, response);
  const auto name = strip_prefix(request.path, "/api/");
  if (!name) return send_page(request, response);
  // Recorded for the scripted model, which reads the page once it has drawn.
  if (*name == "drawn") return response.send_json(Json::object());
  // In real time, like the page's own timers.
  if (*name != "input") std::this_thread::sleep_for(DELAY);
  // Locked after the delay, so that slow requests wait side by side instead of in turn, and
  // released before the reply goes out, so that a slow client holds up nobody.
  std::unique_lock lock(mutex_);
  const Json reply = answer_api(*name, request.json());
  lock.unlock();
  response.send_json(reply);
}

void DouyinSite::send_page(const Request& request, Response& response) {
  if (const auto file = strip_prefix(request.path, "/static/")) {
    // An unknown script name makes at() throw.
    return response.send(200, embedded::DOUYIN_SITE_PAGE.at(*file), "text/javascript");
  }
  std::unique_lock lock(mutex_);
  // Only pages are recorded here, not scripts or calls to the interface. Any path gets the same
  // document.
  loaded_pages_.push_back(request.path);
  lock.unlock();
  response.send_html(embedded::DOUYIN_SITE_PAGE.at("index.html"));
}

void DouyinSite::send_media(const Request& request, Response& response) {
  const std::string origin = request.header("origin");
  // Scripts in the page fetch across origins, and the browser then adds an Origin header. Its
  // absence is what marks a download here. For requests with credentials a browser rejects the
  // wildcard, so the origin is echoed by name.
  if (!origin.empty()) {
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Allow-Credentials", "true");
    response.set_header("Timing-Allow-Origin", "*");
  }
  std::unique_lock lock(mutex_);
  // The file is named after the work: /video/tos/cn/123.mp4 and the path under media-audio both
  // give 123. Pictures need no matching work.
  const std::string stem = Path(request.path).stem().native();
  const DouyinWork* work = find_work(stem);
  const DouyinMedia media = work ? work->media : DouyinMedia::Mp4;
  std::string bytes = request.host.ends_with("douyinpic.com") ? cover_bytes_
                      : contains(request.path, "media-audio") ? audio_bytes_
                                                              : video_bytes_;
  // Redirects that lead back here are recorded again, so one download can leave several entries.
  if (origin.empty()) downloads_.push_back(request.path);
  // `media` and `bytes` are copies, so they stay valid from here on. `work` points into the list
  // and may now only be compared with null. Holding the lock while sending would freeze the whole
  // site during a held download.
  lock.unlock();

  if (request.host.ends_with("douyinpic.com")) return response.send(200, bytes, "image/jpeg");
  // These get the plain clip, whatever `media` says: a request that was sent to another site, and
  // a path that names no work.
  if (request.host.ends_with("tiktokcdn.com") || !work) return response.send(200, bytes, "video/mp4");
  // The page's own requests always get the file; what goes wrong, goes wrong for a download.
  if (origin.empty() && !contains(request.path, "media-audio")) return send_download(media, bytes, request, response);
  response.send(200, bytes, "video/mp4");
}

void DouyinSite::send_download(const DouyinMedia media, const std::string& bytes, const Request& request,
                               Response& response) {
  switch (media) {
    case DouyinMedia::Mp4:
      return response.send(200, bytes, "video/mp4");
    case DouyinMedia::Hls:
      // Under a type that a file may have, so that only what it holds gives it away.
      return response.send(200, "\xEF\xBB\xBF\n#EXTM3U\n#EXT-X-VERSION:3\n", "application/octet-stream");
    case DouyinMedia::Html:
      // The status is 200, so only the type and the content show that this is no video.
      return response.send(200, "<!doctype html><title>验证</title>", "text/html; charset=utf-8");
    case DouyinMedia::RedirectedOffList:
      // Keeps the work's id in the address but leaves the site's own media hosts.
      return response.redirect(fmt::format("https://{}/{}.mp4", FOREIGN_HOST, Path(request.path).stem().native()));
    case DouyinMedia::FiveRedirects: {
      // atoi() gives 0 for empty text, which makes a request without the parameter the first one.
      // The redirects then count from 1 to 5, and the request with hop=5 gets the file, so a
      // client has to follow five of them.
      const int hop = std::atoi(request.query("hop").c_str());
      if (hop >= 5) return response.send(200, bytes, "video/mp4");
      return response.redirect(fmt::format("https://{}{}?hop={}", VIDEO_HOST, request.path, hop + 1));
    }
    case DouyinMedia::OverCap:
      // Announces 134217729 bytes but sends only the clip before it stalls. A client has to judge
      // by the header, as the excess never arrives.
      response.set_header("Content-Length", std::to_string(MEDIA_CAP + 1));
      response.begin(200, "video/mp4");
      response.write(bytes);
      return response.stall();
    case DouyinMedia::Held:
      // Announces the full size first, so the client knows that the first half is not the end.
      response.set_header("Content-Length", std::to_string(bytes.size()));
      response.begin(200, "video/mp4");
      response.write(bytes.substr(0, bytes.size() / 2));
      // Blocks only this request, as the mutex was released before. Both halves are cut at the
      // same point: 7 bytes go out as 3 and then 4.
      media_released_.wait();
      return response.write(bytes.substr(bytes.size() / 2));
  }
}

// The caller must hold the mutex: this reads the lists through pointers and may count up refused
// requests. Names that match none of the cases are treated as a request for a creator's works.
Json DouyinSite::answer_api(std::string_view name, const Json& request) {
  if (name == "input") {
    input_.record(request);
    return Json::object();
  }
  if (name == "session") {
    return {{"signedIn", switches_.signed_in},
            {"loginWall", switches_.login_wall},
            {"verification", switches_.verification},
            {"blank", switches_.blank},
            {"searchLandsOnHome", switches_.search_lands_on_home},
            {"dropsKeys", switches_.drops_keys},
            {"ignoresEnter", switches_.ignores_enter},
            {"commentsNeverLoad", switches_.comments_never_load},
            {"changedCards", switches_.changed_cards},
            {"videoHost", VIDEO_HOST},
            {"pictureHost", PICTURE_HOST}};
  }
  if (name == "search") return search_page(request);
  if (name == "work") {
    const DouyinWork* work = find_work(text_at(request, "id"));
    // An unknown id gives a null work rather than an error. For a known one the author is
    // dereferenced unchecked, so the list of creators must hold the author of each work.
    return {{"work", work ? work_state(*work, *find_creator(work->author_id)) : Json()}};
  }
  if (name == "comments") {
    const DouyinWork* work = find_work(text_at(request, "id"));
    std::vector<Json> comments;
    if (work) {
      for (const DouyinComment& comment : work->comments) comments.push_back(comment_state(comment));
    }
    // The offset counts top-level comments, since replies travel inside their parent. An unknown
    // work gives an empty page.
    return page_of(comments, request.value("offset", size_t{0}), COMMENT_PAGE_SIZE);
  }
  if (name == "creator") {
    const DouyinCreator* creator = find_creator(text_at(request, "id"));
    return {{"creator", creator ? creator_state(*creator) : Json()}};
  }
  return works_page(request);
}

Json DouyinSite::search_page(const Json& request) const {
  std::vector<Json> cards;
  // Builds all the cards anew on each request. They depend only on the query and the index, so
  // successive pages fit together without gaps or repeats.
  for (size_t index = 0; index < SEARCH_RESULTS; ++index)
    cards.push_back(search_card(text_at(request, "query"), index));
  return page_of(cards, request.value("offset", size_t{0}), CARD_PAGE_SIZE);
}

Json DouyinSite::works_page(const Json& request) {
  const DouyinCreator* creator = find_creator(text_at(request, "id"));
  if (!creator) return {{"items", Json::array()}, {"hasMore", false}};
  // Refuses the first so many requests and then answers normally: with 2, the third succeeds. The
  // count is shared by all creators, while requests for unknown ones do not use it up.
  if (works_lists_refused_ < switches_.refused_works_lists) {
    ++works_lists_refused_;
    return {{"refused", true}};
  }
  std::vector<Json> cards;
  for (const DouyinWork& work : works_) {
    if (work.author_id == creator->sec_uid) cards.push_back(work_state(work, *creator));
  }
  // Fills the grid with invented cards after the real ones: 12 works and a grid of 30 give 18 of
  // them. They are not added to `works_`, so asking for one by its id gives null. A grid size at
  // or below the number of works adds nothing.
  for (size_t index = cards.size(); index < creator->grid_size; ++index) {
    cards.push_back({{"id", douyin_work_id(1'690'000'000 + static_cast<int64_t>(index) * 60, 5000 + index)},
                     {"description", fmt::format("{}的作品 {}", creator->name, index)},
                     {"author", {{"secUid", creator->sec_uid}, {"name", creator->name}}},
                     {"likes", "88"},
                     {"duration", 9}});
  }
  return page_of(cards, request.value("offset", size_t{0}), CARD_PAGE_SIZE);
}

// Points into the list, or is null if no id matches, and holds only as long as the caller keeps
// the mutex.
const DouyinWork* DouyinSite::find_work(std::string_view id) const {
  const auto found = std::ranges::find(works_, id, &DouyinWork::id);
  return found == works_.end() ? nullptr : &*found;
}

// plant() appends to this list, which may move its elements, so this pointer must not outlive the
// lock either.
const DouyinCreator* DouyinSite::find_creator(std::string_view id) const {
  const auto found = std::ranges::find(creators_, id, &DouyinCreator::sec_uid);
  return found == creators_.end() ? nullptr : &*found;
}

}  // namespace vemra::test
