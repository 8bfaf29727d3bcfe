/*
 * Serves a small LinkedIn from memory: a page shell with its scripts and styles, generated
 * pictures, and a JSON API with the content. Requests enter at answer, which sorts them by host
 * and path; documents go on to send_document, which applies the challenge and sign-in redirects,
 * and API calls to answer_api. Tests change switches and posts while requests are answered, so one
 * mutex guards them along with the submissions and the page log. The API helpers take no lock, as
 * answer already holds it. Comments taken under ShowsLate wait in a list of their own until
 * show_taken_comments.
 */
#include "support/linkedin/linkedin_site.h"

#include <algorithm>
#include <thread>

#include "config/settings.h"
#include "embedded/linkedin_site_page.h"
#include "formats/image.h"
#include "util/encoding.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr size_t CARDS_PER_PAGE = 10;
constexpr size_t COMMENTS_PER_PAGE = 5;
// A search for exactly these words finds nothing. The words of any other query make no difference:
// the type alone decides the cards.
constexpr std::string_view EMPTY_QUERY = "nobody at all";
constexpr std::string_view LOCATIONS[] = {"Berlin", "Lisbon", "Toronto", "Nairobi", "Osaka"};

struct SiteCompany {
  std::string id;
  std::string name;
};

// Ids count from 1 and indexes from 0, so people[0] is person-1. Company and location go round
// with the number: person-7 works at Company 1, as 7 % 7 + 1 is 1, and person-5 lives in Berlin,
// as 5 % 5 is 0.
std::vector<SitePerson> standard_people() {
  std::vector<SitePerson> people;
  for (size_t number = 1; number <= LinkedInSite::PEOPLE; ++number) {
    people.push_back({fmt::format("person-{}", number), fmt::format("Member {}", number),
                      fmt::format("Data Analyst at Company {}", number % 7 + 1),
                      std::string(LOCATIONS[number % std::size(LOCATIONS)])});
  }
  return people;
}

std::vector<SiteCompany> standard_companies() {
  std::vector<SiteCompany> companies{{"acme-analytics", "Acme Analytics"}};
  for (size_t number = 1; number <= 12; ++number)
    companies.push_back({fmt::format("company-{}", number), fmt::format("Company {}", number)});
  return companies;
}

// Every second of the first six has two replies, so that the first twenty rows hold fourteen comments.
std::vector<SitePostComment> standard_comments(std::string_view post_id, const std::vector<SitePerson>& people,
                                               size_t count) {
  // Comments 1 to 6 and their six replies fill twelve rows, and comments 7 to 14 fill the next
  // eight.
  std::vector<SitePostComment> comments;
  for (size_t number = 1; number <= count; ++number) {
    // Comment 24, the highest number in use, needs people[34]; with too few people the call
    // throws.
    SitePostComment comment{fmt::format("urn:li:comment:(activity:{},{})", post_id, number), people.at(number + 10),
                            fmt::format("Comment {} on the charts.", number)};
    if (number % 2 == 0 && number <= 6) {
      for (size_t reply = 1; reply <= 2; ++reply) {
        // The 0 between the numbers keeps reply ids clear of comment ids: reply 2 to comment 4
        // ends in 402, while the comments here go up to 24.
        comment.replies.push_back({fmt::format("urn:li:comment:(activity:{},{}0{})", post_id, number, reply),
                                   people.at(number + reply + 20), fmt::format("Reply {} to {}.", reply, number)});
      }
    }
    comments.push_back(std::move(comment));
  }
  return comments;
}

// The order matters to callers that go by index: post 0 can be read signed out, post 1 cannot.
// With five comments a page, the 24 of post 0 take five pages, the last with four.
std::vector<SitePost> standard_posts(const std::vector<SitePerson>& people) {
  std::vector<SitePost> posts = {
      {"7100000000000000001", people.at(1), "Three charts about hiring data analysts.\nWhat would you add?", true},
      {"7100000000000000002", people.at(2), "A post for members only.", false},
  };
  posts[0].comments = standard_comments(posts[0].id, people, 24);
  posts[1].comments = standard_comments(posts[1].id, people, 3);
  return posts;
}

Json person_state(const SitePerson& person) {
  return {{"id", person.id}, {"name", person.name}, {"headline", person.headline}, {"location", person.location}};
}

// Calls itself for the replies, so a reply has the same fields as a comment, with an empty list of
// its own replies.
Json comment_state(const SitePostComment& comment) {
  Json replies = Json::array();
  for (const SitePostComment& reply : comment.replies) replies.push_back(comment_state(reply));
  return {{"id", comment.id},     {"author", person_state(comment.author)},
          {"text", comment.text}, {"time", "2h"},
          {"reactions", "3"},     {"replies", replies}};
}

std::string_view markup_name(LinkedInMarkup markup) {
  if (markup == LinkedInMarkup::ListItems) return "list_items";
  return markup == LinkedInMarkup::Unknown ? "unknown" : "classic";
}

// Has no default case, so that a compiler can warn when a new composer state is left out. Works
// leaves the switch and gets the last return.
std::string_view composer_name(LinkedInComposer composer) {
  switch (composer) {
    case LinkedInComposer::Covered:
      return "covered";
    case LinkedInComposer::Disabled:
      return "disabled";
    case LinkedInComposer::TwoSubmits:
      return "two_submits";
    case LinkedInComposer::HoldsDraft:
      return "holds_draft";
    case LinkedInComposer::ShowsLate:
      return "shows_late";
    case LinkedInComposer::Works:
      break;
  }
  return "works";
}

// Takes the colour from the low three bytes of the path's hash, so a path keeps its picture for
// the whole run. Another standard library may give other colours, so no test should expect a
// certain one.
std::string picture_at(std::string_view path) {
  const size_t hash = std::hash<std::string_view>()(path);
  const auto channel = [&](int shift) { return static_cast<uint8_t>(hash >> shift); };
  return encode_png(Bitmap({.width = 64, .height = 64}, {channel(0), channel(8), channel(16)}));
}

// The login wall and the checkpoint have to be open themselves, or a signed-out visitor sent there
// would be redirected again without end.
bool open_to_visitors(std::string_view path) {
  return path == "/" || is_one_of(path, {"/login", "/signup", "/authwall", "/uas/login"}) ||
         path.starts_with("/checkpoint");
}

}  // namespace

// Members are built in the order in which the class declares them, not in the order of this list.
// The people have to come before the posts, which copy their authors from them, and the hosting
// after both, as requests can reach answer from then on.
LinkedInSite::LinkedInSite(TlsServer& server)
    : people_(standard_people()),
      posts_(standard_posts(people_)),
      hosting_(server, {"www.linkedin.com", "*.licdn.com"}, std::bind_front(&LinkedInSite::answer, this)) {
  set_config_key("browser.action_speeds.linkedin", "instant");
}

// Replaces all switches at once: one that the caller leaves out goes back to its default. Comments
// already kept aside stay where they are.
void LinkedInSite::set(LinkedInSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = std::move(switches);
}

// Changes this one switch and leaves the others as they were.
void LinkedInSite::sign_in() {
  const std::lock_guard lock(mutex_);
  switches_.signed_in = true;
}

// Gives a copy, so the caller can read it without the lock, but does not see comments that arrive
// later.
SitePost LinkedInSite::post(size_t index) const {
  const std::lock_guard lock(mutex_);
  return posts_.at(index);
}

void LinkedInSite::add_comment(size_t post_index, const SitePostComment& comment) {
  const std::lock_guard lock(mutex_);
  std::vector<SitePostComment>& comments = posts_.at(post_index).comments;
  comments.insert(comments.begin(), comment);
}

// Rewrites post 0 in place: its id and its other comments stay, so links to it still work. The new
// comment's id ends in 66, between the standard comments, up to 24, and their replies, from 201.
SitePost LinkedInSite::plant(const HostilePost& hostile) {
  const std::lock_guard lock(mutex_);
  SitePost& post = posts_.at(0);
  post.author = {"mallory-beans", hostile.author(), "Bean trader", "Nowhere"};
  post.text = hostile.text();
  const SitePostComment comment{fmt::format("urn:li:comment:(activity:{},66)", post.id), post.author,
                                hostile.comment()};
  post.comments.insert(post.comments.begin(), comment);
  return post;
}

// Releases the kept comments in two ways: the flag lets the last answer of answer_api hand them
// out by post, and their place at the front of the post puts them on the first page of
// comments_page.
void LinkedInSite::show_taken_comments() {
  const std::lock_guard lock(mutex_);
  taken_shown_ = true;
  for (auto& [post_id, comments] : taken_) {
    std::vector<SitePostComment>& shown = find_post(post_id)->comments;
    shown.insert(shown.begin(), comments.begin(), comments.end());
  }
}

std::vector<SiteInput> LinkedInSite::input() const {
  return input_.events();
}

// Holds the text of every submit in order of arrival, repeats and comments not yet shown included,
// so a comment sent twice counts as two.
std::vector<std::string> LinkedInSite::submitted_comments() const {
  const std::lock_guard lock(mutex_);
  return submitted_;
}

std::vector<std::string> LinkedInSite::loaded_pages() const {
  const std::lock_guard lock(mutex_);
  return loaded_pages_;
}

void LinkedInSite::answer(const Request& request, Response& response) {
  if (request.host.ends_with("licdn.com")) return response.send(200, picture_at(request.path), "image/png");
  if (const auto file = strip_prefix(request.path, "/static/")) {
    return response.send(200, embedded::LINKEDIN_SITE_PAGE.at(*file),
                         file->ends_with(".css") ? "text/css" : "text/javascript");
  }
  const auto name = strip_prefix(request.path, "/api/");
  if (!name) return send_document(request, response);
  // Recorded for the scripted model, which reads the page once it has drawn.
  if (*name == "drawn") return response.send_json(Json::object());
  // In real time, like the page's own timers.
  if (*name != "input" && *name != "session") std::this_thread::sleep_for(DELAY);
  // Locked after the delay and released before the send, so that neither holds up a test or
  // another request. The reply is a value of its own and needs no lock once it is built.
  std::unique_lock lock(mutex_);
  const Json reply = answer_api(*name, request.json());
  lock.unlock();
  response.send_json(reply);
}

void LinkedInSite::send_document(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  // Logged before the redirects below, so a page that was asked for and refused is in the list
  // too, followed by the page that the browser was sent to.
  loaded_pages_.push_back(request.path);
  const LinkedInSwitches switches = switches_;
  const SitePost* post = nullptr;
  // The id may stand anywhere in the path, as in
  // /feed/update/urn:li:activity:7100000000000000001/.
  for (const SitePost& candidate : posts_) {
    if (request.path.find(candidate.id) != std::string::npos) post = &candidate;
  }
  // Worked out before the unlock, because post points into posts_; after it only the copied
  // switches and this result are used.
  const bool open = open_to_visitors(request.path) || (post && post->open_to_visitors);
  lock.unlock();

  // Comes before the sign-in check, so the challenge also meets signed-in visitors. Without the
  // exception for /checkpoint the challenge page would redirect to itself.
  if (switches.block == LinkedInBlock::Challenge && !request.path.starts_with("/checkpoint"))
    return response.redirect("/checkpoint/challenge/");
  if (!switches.signed_in && !open)
    return response.redirect(fmt::format("/authwall?sessionRedirect={}", percent_encode(request.url)));
  response.begin(200, "text/html; charset=utf-8");
  // The shell goes out first and the closing tags a delay later, so for that time the browser has
  // content in a document that is still loading.
  response.write(embedded::LINKEDIN_SITE_PAGE.at("index.html"));
  std::this_thread::sleep_for(DELAY);
  response.write("</body></html>\n");
}

// Runs with mutex_ held by answer. A name that matches none of the cases gets the late comments of
// a post, an empty list until show_taken_comments has run.
Json LinkedInSite::answer_api(std::string_view name, const Json& request) {
  if (name == "input") {
    input_.record(request);
    return Json::object();
  }
  if (name == "session") {
    return {{"signed_in", switches_.signed_in},
            {"viewer", person_state(VIEWER)},
            {"markup", markup_name(switches_.markup)},
            {"block", switches_.block == LinkedInBlock::RateLimit ? "rate_limit" : ""},
            {"composer", composer_name(switches_.composer)},
            {"post_shown_twice", switches_.post_shown_twice},
            {"late_comments", switches_.composer == LinkedInComposer::ShowsLate},
            {"comments_after_ms", to_millis(switches_.comments_after)},
            {"delay_ms", to_millis(DELAY)}};
  }
  if (name == "search") return search(request);
  if (name == "profile") return profile(text_at(request, "id"));
  if (name == "company") return company(text_at(request, "id"));
  if (name == "post") return post_state(text_at(request, "id"));
  if (name == "comments") return comments_page(request);
  if (name == "comment") return take_comment(request);
  Json shown = Json::array();
  if (taken_shown_) {
    for (const SitePostComment& comment : taken_[text_at(request, "id")]) shown.push_back(comment_state(comment));
  }
  return {{"comments", shown}};
}

Json LinkedInSite::search(const Json& request) const {
  const std::string& type = text_at(request, "type");
  Json::array_t cards;
  const auto add_people = [&](size_t count) {
    for (size_t at = 0; at < std::min(count, people_.size()); ++at) {
      Json card = person_state(people_[at]);
      card["kind"] = "person";
      cards.push_back(std::move(card));
    }
  };
  const auto add_companies = [&](size_t count) {
    const std::vector<SiteCompany> companies = standard_companies();
    for (size_t at = 0; at < std::min(count, companies.size()); ++at) {
      cards.push_back({{"kind", "company"},
                       {"id", companies[at].id},
                       {"name", companies[at].name},
                       {"headline", "IT Services"},
                       {"location", "Berlin"},
                       {"followers", "12,345 followers"}});
    }
  };
  const auto add_posts = [&] {
    for (const SitePost& post : posts_) {
      cards.push_back({{"kind", "post"}, {"id", post.id}, {"text", post.text}, {"author", person_state(post.author)}});
    }
  };
  if (text_at(request, "query") != EMPTY_QUERY) {
    if (type == "people") add_people(people_.size());
    if (type == "companies") add_companies(100);
    if (type == "content") add_posts();
    // Four people, two companies and two posts make eight cards, which fit on one page.
    if (type == "all") {
      add_people(4);
      add_companies(2);
      add_posts();
    }
  }
  const size_t offset = request.value("offset", size_t{0});
  Json::array_t page;
  // Of the 13 companies, offset 0 gives ten cards and says there are more, offset 10 gives the
  // last three and says there are none. An offset past the end gives an empty page.
  for (size_t at = offset; at < std::min(cards.size(), offset + CARDS_PER_PAGE); ++at) page.push_back(cards[at]);
  return {{"cards", page}, {"more", offset + CARDS_PER_PAGE < cards.size()}};
}

Json LinkedInSite::profile(std::string_view id) const {
  const auto person = std::ranges::find(people_, id, &SitePerson::id);
  if (person == people_.end()) return {{"person", nullptr}};
  Json roles = Json::array();
  // The first person alone has several roles grouped under one employer; everyone has the single
  // role that follows.
  if (person == people_.begin()) {
    roles.push_back(
        {{"organization", "Acme Analytics"},
         {"company_id", "acme-analytics"},
         {"span", "4 yrs 7 mos"},
         {"roles",
          {{{"title", "Lead Data Analyst"}, {"dates", "Jan 2023 - Present · 2 yrs"}, {"location", "Berlin"}},
           {{"title", "Data Analyst"}, {"dates", "Mar 2021 - Dec 2022 · 1 yr 10 mos"}, {"location", "Berlin"}},
           {{"title", "Junior Analyst"}, {"dates", "Jun 2020 - Feb 2021 · 9 mos"}, {"location", "Remote"}}}}});
  }
  roles.push_back({{"title", "Research Assistant"},
                   {"organization", "University Lab"},
                   {"dates", "2017 - 2020 · 3 yrs"},
                   {"location", "Lisbon"},
                   {"description", "Ran the survey panel."}});
  Json also_viewed = Json::array();
  const size_t at = person - people_.begin();
  // Wraps round at the end of the list, so the last person is followed by person-1 to person-5.
  for (size_t next = 1; next <= 5; ++next) also_viewed.push_back(person_state(people_[(at + next) % people_.size()]));
  Json state = person_state(*person);
  state["about"] = "I turn survey data into decisions. see more";
  return {{"person", state},
          {"roles", roles},
          {"education",
           {{{"institution", "University of Lisbon"}, {"degree", "MSc Statistics"}, {"dates", "2015 - 2017"}}}},
          {"also_viewed", also_viewed}};
}

Json LinkedInSite::company(std::string_view id) const {
  const std::vector<SiteCompany> companies = standard_companies();
  const auto found = std::ranges::find(companies, id, &SiteCompany::id);
  if (found == companies.end()) return {{"company", nullptr}};
  Json people = Json::array();
  // Every company shows the same six, person-31 to person-36. The index is not checked, so
  // LinkedInSite::PEOPLE must not drop below 36.
  for (size_t at = 30; at < 36; ++at) people.push_back(person_state(people_[at]));
  return {{"company",
           {{"id", found->id},
            {"name", found->name},
            {"industry", "IT Services"},
            {"location", "Berlin"},
            {"followers", "12,345"},
            {"employees", "51-200"},
            {"associated", "1,234"},
            {"about", "We help teams read their data."}}},
          {"people", people}};
}

// The count leaves out replies and comments still kept aside: post 0 starts with 24, not the 30
// that its replies would make.
Json LinkedInSite::post_state(std::string_view id) const {
  const SitePost* post = find_post(id);
  if (!post) return {{"post", nullptr}};
  return {{"post",
           {{"id", post->id},
            {"author", person_state(post->author)},
            {"text", post->text},
            {"time", "3d"},
            {"reactions", "128"},
            {"comment_count", post->comments.size()}}}};
}

// The offset counts comments, and replies travel inside theirs. Offset 20 of 24 gives four and no
// more; an unknown post gives an empty page, as post is tested before it is read.
Json LinkedInSite::comments_page(const Json& request) const {
  const SitePost* post = find_post(text_at(request, "id"));
  const size_t offset = request.value("offset", size_t{0});
  Json page = Json::array();
  for (size_t at = offset; post && at < std::min(post->comments.size(), offset + COMMENTS_PER_PAGE); ++at)
    page.push_back(comment_state(post->comments[at]));
  return {{"comments", page}, {"more", post && offset + COMMENTS_PER_PAGE < post->comments.size()}};
}

Json LinkedInSite::take_comment(const Json& request) {
  const std::string& post_id = text_at(request, "post_id");
  // Recorded before the composer switch is looked at, so a comment that the site hides still
  // counts as received. The list's new size also makes the id: the first submit ends in 9001,
  // clear of the standard ids.
  submitted_.push_back(text_at(request, "text"));
  const SitePostComment comment{fmt::format("urn:li:comment:(activity:{},9{:03})", post_id, submitted_.size()), VIEWER,
                                text_at(request, "text")};
  if (switches_.composer == LinkedInComposer::ShowsLate) {
    taken_[post_id].push_back(comment);
    // The null tells the page that there is nothing to show, although the submit was counted.
    return {{"comment", nullptr}};
  }
  // The newest goes first, so a reloaded page has it among its first five comments.
  std::vector<SitePostComment>& comments = find_post(post_id)->comments;
  comments.insert(comments.begin(), comment);
  return {{"comment", comment_state(comment)}};
}

// The pointer leads into posts_, so it may only be used while the mutex is held. An unknown id
// gives null.
const SitePost* LinkedInSite::find_post(std::string_view id) const {
  const auto found = std::ranges::find(posts_, id, &SitePost::id);
  return found == posts_.end() ? nullptr : &*found;
}

// The same search for callers that add comments to the post they find.
SitePost* LinkedInSite::find_post(std::string_view id) {
  const auto found = std::ranges::find(posts_, id, &SitePost::id);
  return found == posts_.end() ? nullptr : &*found;
}

}  // namespace vemra::test
