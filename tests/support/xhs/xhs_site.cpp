/*
 * Serves a fake site to tests from one in-memory state. Each request enters through `answer`,
 * which picks by host and path between a video, a generated picture, a page document and a JSON
 * reply. JSON calls go on to `answer_api`, whose helpers read or change the notes, switches and
 * logs. The public methods let a test change that state and read back what the client did. One
 * mutex guards the notes, switches, video bytes and request logs, and it is released before a
 * response is sent.
 */
#include "support/xhs/xhs_site.h"

#include <algorithm>
#include <thread>

#include "config/settings.h"
#include "embedded/xhs_site_page.h"
#include "formats/image.h"
#include "support/paths.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr size_t FEED_PAGE_SIZE = 20;
constexpr size_t COMMENT_PAGE_SIZE = 10;

// `hasMore` compares the end of this page with the whole list. With 45 items and pages of 20,
// offsets 0 and 20 report more, while offset 40 yields the last 5 and reports none. An offset past
// the end gives an empty page.
template <typename Item>
Json page_of(const std::vector<Item>& items, const Json& request, size_t page_size, Json (*state_of)(const Item&)) {
  const size_t offset = request.at("offset");
  Json::array_t page;
  for (size_t at = offset; at < std::min(items.size(), offset + page_size); ++at) page.push_back(state_of(items[at]));
  return {{"items", page}, {"hasMore", offset + page_size < items.size()}};
}

Json block_page(SiteBlock block) {
  if (block == SiteBlock::RateLimit)
    return {{"path", "/website-login/error?error_code=300013"}, {"text", "访问频繁，请稍后再试"}};
  return {{"path", "/website-login/captcha"}, {"text", "请完成安全验证"}};
}

// An id outside the three known users gives a null value, not an error.
Json user_named(std::string_view id) {
  for (const SiteUser& user : {XHS_VIEWER, XHS_AUTHOR, XHS_OTHER_AUTHOR}) {
    if (user.id == id) return {{"nickname", user.name}, {"verifyType", id == XHS_AUTHOR.id ? 2 : 0}};
  }
  return {};
}

Json album_states() {
  Json::array_t albums;
  for (const auto& [id, name, size] : standard_xhs_albums())
    albums.push_back({{"id", id}, {"name", name}, {"total", size}});
  return albums;
}

// The colour comes from three bytes of the path's hash, so within a run a path keeps its picture
// and different paths mostly differ. A hash ending in 0x123456 gives the channels 0x56, 0x34 and
// 0x12.
std::string picture_at(std::string_view path) {
  const size_t hash = std::hash<std::string_view>()(path);
  const auto channel = [&](int shift) { return static_cast<uint8_t>(hash >> shift); };
  return encode_png(Bitmap({.width = 90, .height = 120}, {channel(0), channel(8), channel(16)}));
}

}  // namespace

// `hosting_` is the last member, so requests can reach `answer` only once all the state it uses
// exists, and on destruction it goes before that state does.
XhsSite::XhsSite(TlsServer& server)
    : video_bytes_(read_file(fixture_path("front_end/clip.mp4"))),
      hosting_(server, {"www.xiaohongshu.com", "*.xhscdn.com"}, std::bind_front(&XhsSite::answer, this)) {
  set_config_key("browser.action_speeds.xhs", "instant");
}

SiteNote XhsSite::note(size_t index) const {
  const std::lock_guard lock(mutex_);
  return notes_.at(index);
}

// `edit` runs with the mutex held, and the mutex is not recursive, so the callback must not call
// back into methods that lock it.
void XhsSite::edit_note(size_t index, const std::function<void(SiteNote&)>& edit) {
  const std::lock_guard lock(mutex_);
  edit(notes_.at(index));
}

// Relies on there being a first note with at least one comment. The returned note is a copy and
// doesn't follow later edits.
SiteNote XhsSite::plant(const HostilePost& hostile) {
  const std::lock_guard lock(mutex_);
  SiteNote& note = notes_.front();
  note.title = note.body = hostile.text();
  note.author = {"5f0000000000000000000666", hostile.author()};
  SiteComment& comment = note.comments.front();
  comment.user = note.author;
  comment.text = hostile.comment();
  return note;
}

void XhsSite::set(XhsSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = std::move(switches);
  // `block_after_notes` counts from here, so notes served before the switch was set don't use up
  // its allowance.
  notes_asked_for_ = 0;
}

std::string XhsSite::video_bytes() const {
  const std::lock_guard lock(mutex_);
  return video_bytes_;
}

void XhsSite::set_video_bytes(std::string bytes) {
  const std::lock_guard lock(mutex_);
  video_bytes_ = std::move(bytes);
}

void XhsSite::release_videos() {
  videos_released_.set();
}

std::vector<SiteInput> XhsSite::input() const {
  return input_.events();
}

std::vector<std::string> XhsSite::requested_notes() const {
  const std::lock_guard lock(mutex_);
  return requested_notes_;
}

std::vector<std::string> XhsSite::loaded_pages() const {
  const std::lock_guard lock(mutex_);
  return loaded_pages_;
}

std::vector<SiteComment> XhsSite::submitted_comments() const {
  const std::lock_guard lock(mutex_);
  return submitted_comments_;
}

void XhsSite::answer(const Request& request, Response& response) {
  // Comes before the picture check because a video host under xhscdn.com would match that one too.
  if (request.host.starts_with("sns-video")) return send_video(request, response);
  if (request.host.ends_with(".xhscdn.com")) return response.send(200, picture_at(request.path), "image/png");
  const auto name = strip_prefix(request.path, "/api/");
  if (!name) return send_page(request, response);

  // In real time, like the page's own timers.
  if (*name != "input") std::this_thread::sleep_for(DELAY);
  // Taken only after the pause, so that a delayed reply doesn't hold up other requests or the
  // test's own calls.
  std::unique_lock lock(mutex_);
  const Json reply = answer_api(*name, request.json());
  lock.unlock();
  response.send_json(reply);
}

void XhsSite::send_page(const Request& request, Response& response) {
  if (const auto file = strip_prefix(request.path, "/static/")) {
    return response.send(200, embedded::XHS_SITE_PAGE.at(*file),
                         file->ends_with(".css") ? "text/css" : "text/javascript");
  }
  std::unique_lock lock(mutex_);
  // Only documents are logged. Static files have returned above, and every other path gets the
  // same index page, whose script has the path to go by.
  loaded_pages_.push_back(request.path);
  lock.unlock();
  response.send_html(embedded::XHS_SITE_PAGE.at("index.html"));
}

void XhsSite::send_video(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  const SiteNote* note = find_note(Path(request.path).stem().native());
  const SiteVideo serving = note ? note->video : SiteVideo::Missing;
  // Copied so that the lock can go before the wait below. A held video may wait until the test
  // calls `release_videos`, and the test must be able to use the other methods meanwhile.
  const std::string bytes = video_bytes_;
  lock.unlock();
  if (serving == SiteVideo::Missing) return response.send(404);

  // Announces the full size although only half is sent at first, so a client can tell that a held
  // video is still incomplete. Of 5 bytes, 2 go out before the wait and 3 after it.
  response.set_header("Content-Length", std::to_string(bytes.size()));
  response.begin(200, "video/mp4");
  response.write(bytes.substr(0, bytes.size() / 2));
  if (serving == SiteVideo::Held) videos_released_.wait();
  response.write(bytes.substr(bytes.size() / 2));
}

Json XhsSite::answer_api(std::string_view name, const Json& request) {
  // Answered ahead of the block check, so input is still recorded while the site is blocked.
  if (name == "input") {
    input_.record(request);
    return Json::object();
  }
  // Opened before the check so that this request counts too. With `block_after_notes` at 2, the
  // first two note requests are served, and the third raises the count to 3 and is blocked, as is
  // every later call except input.
  const Json note = name == "note" ? open_note(request) : Json();
  if (switches_.block_after_notes && notes_asked_for_ > *switches_.block_after_notes)
    return {{"blocked", block_page(switches_.block)}};
  if (name == "note") return {{"note", note}};
  if (name == "session") return session();
  if (name == "post_comment") return take_comment(request);
  if (name == "feed") return feed(request);
  if (name == "user") return {{"user", user_named(text_at(request, "id"))}};
  if (name == "albums") return {{"albums", album_states()}};
  // Any other name is taken as a request for comments, and its id must belong to a note.
  return page_of(find_note(text_at(request, "id"))->comments, request, COMMENT_PAGE_SIZE, comment_state);
}

Json XhsSite::session() const {
  Json card_opens = Json::object();
  // Each target must be the id of an existing note, since its token is sent along for `open_note`
  // to accept.
  for (const auto& [card, note] : switches_.card_opens)
    card_opens[card] = {{"id", note}, {"token", find_note(note)->token}};
  return {{"viewer", switches_.signed_in ? Json{{"userId", XHS_VIEWER.id}} : Json()},
          {"ignores_enter", switches_.search_submit == SearchSubmit::IgnoresEnter},
          {"lands_on_ai_answer", switches_.search_submit == SearchSubmit::LandsOnAiAnswer},
          {"missing_filter_group", switches_.missing_filter_group},
          {"ignores_escape", switches_.ignores_escape},
          {"state_lacks_open_note", switches_.state_lacks_open_note},
          {"redesigned_cards", switches_.redesigned_cards},
          {"has_composer", switches_.composer != SiteComposer::Absent},
          {"covers_send_button", switches_.composer == SiteComposer::Covered},
          {"comment_draft", switches_.composer == SiteComposer::HoldsDraft ? "写了一半" : ""},
          {"card_opens", card_opens}};
}

Json XhsSite::feed(const Json& request) const {
  std::vector<SiteNote> notes = notes_;
  // Cuts the list before filtering, so "first" limits the notes considered, not those returned. If
  // 12 of the first 30 match, the feed has 12. It works on a copy, which leaves the order of
  // `notes_` alone.
  notes.resize(request.value("first", notes.size()));
  std::erase_if(notes, [&](const SiteNote& note) {
    // Drops notes without a video when videos are asked for, and notes with one when "图文" is. Any
    // other type text drops nothing.
    const bool other_type = text_at(request, "type") == (note.video == SiteVideo::None ? "视频" : "图文");
    return other_type || (request.contains("author") && request["author"] != note.author.id);
  });
  if (text_at(request, "sort") == "最新") std::ranges::sort(notes, std::greater(), &SiteNote::time_ms);
  return page_of(notes, request, FEED_PAGE_SIZE, card_state);
}

Json XhsSite::open_note(const Json& request) {
  ++notes_asked_for_;
  // The id is logged before the lookup, so refused requests appear in `requested_notes` as well.
  // An unknown id and a wrong token both give null.
  const SiteNote* note = find_note(requested_notes_.emplace_back(text_at(request, "id")));
  return note && note->token == text_at(request, "token") ? detail_state(*note) : Json();
}

Json XhsSite::take_comment(const Json& request) {
  // The number of earlier submissions, as 22 hex digits, makes each id distinct, even for equal
  // texts. The seventeenth comment's id ends in 10.
  const SiteComment comment{fmt::format("c0{:022x}", submitted_comments_.size()), XHS_VIEWER, request.at("text"), "0"};
  submitted_comments_.push_back(comment);
  // By now the comment is logged, so a test can see that it was sent although the note never shows
  // it.
  if (switches_.composer == SiteComposer::SwallowsComments) return Json::object();
  std::vector<SiteComment>& comments = std::ranges::find(notes_, text_at(request, "id"), &SiteNote::id)->comments;
  comments.insert(comments.begin(), comment);
  return {{"comment", comment_state(comment)}};
}

const SiteNote* XhsSite::find_note(std::string_view id) const {
  const auto found = std::ranges::find(notes_, id, &SiteNote::id);
  return found == notes_.end() ? nullptr : &*found;
}

}  // namespace vemra::test
