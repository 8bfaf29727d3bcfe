/*
 * Answers requests from a table that maps lower-case addresses without a query to handlers. The
 * constructor fills the table, and tests add to it or replace entries while the server runs, so a
 * mutex guards it. `dispatch` and `request_count` build their keys with the same `address_of`,
 * which keeps lookup and counting in agreement. Repositories are stored as several entries: the
 * API record and a README that is sent as HTML or as JSON. An address without an entry gets a JSON
 * 404.
 */
#include "support/github/github_site.h"

#include "formats/image.h"
#include "support/paths.h"
#include "util/encoding.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr std::string_view SCRIPTED_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="20">
<script>top.hacked = true; fetch("https://evil.test/svg")</script><image href="https://evil.test/inner.png"/>
<rect width="120" height="20" fill="teal"/></svg>)";

// The query is left out of the key, so one handler serves every page of a search and reads the
// query itself. Lower case lets "/repos/Ada/Engine" and "/repos/ada/engine" meet in one entry.
std::string address_of(const Request& request) {
  return to_lower("https://" + request.host + request.path);
}

Handler sending(std::string body, std::string content_type) {
  return [=](const Request&, Response& response) { response.send(200, body, content_type); };
}

void search(const Request& request, Response& response) {
  const bool is_first = request.query("page").empty();
  // A request that names no page is the first. Its Link header appends "&page=2" to the address,
  // which therefore has to carry a query already.
  if (is_first)
    response.set_header("Link", fmt::format(R"(<{0}&page=2>; rel="next", <{0}&page=2>; rel="last")", request.url));
  // The second page repeats the first repository in other letters, so a client that compares names
  // exactly would list it twice.
  const Json items = {GithubSite::repository(is_first ? "Ada/Engine" : "ada/engine"),
                      GithubSite::repository(is_first ? "bob/loom" : "cy/kiln")};
  response.send_json({{"total_count", 4}, {"items", items}});
}

std::string base64_in_lines(std::string_view text) {
  std::string lines;
  // 45 bytes make exactly 60 characters, so padding can appear only in the last line: 100 bytes
  // give lines of 60, 60 and 16 characters.
  for (size_t start = 0; start < text.size(); start += 45) lines += base64_encode(text.substr(start, 45)) + '\n';
  return lines;
}

}  // namespace

// `hosting_` is declared last, so the mutex and the table exist before the first request can reach
// `dispatch` and outlive the last one.
GithubSite::GithubSite(TlsServer& server)
    : hosting_(server, {"github.com", "api.github.com", "*.githubusercontent.com"},
               std::bind_front(&GithubSite::dispatch, this)) {
  serve("https://api.github.com/search/repositories", search);
  serve_repository("Ada/Engine", "# Engine", read_file(fixture_path("github/readme.html")));
  serve_json("/users/Ada",
             {{"login", "Ada"}, {"name", ""}, {"bio", "Counts."}, {"followers", 7}, {"avatar_url", AVATAR_URL}});
  serve("https://github.com/trending", sending(read_file(fixture_path("github/trending.html")), "text/html"));
  // The content type does not say that this is an image.
  serve(PNG_URL, sending(png(), "application/octet-stream"));
  serve(AVATAR_URL, sending(png(), "image/png"));
  serve(SVG_URL, sending(std::string(SCRIPTED_SVG), "image/svg+xml; charset=utf-8"));
}

void GithubSite::serve(std::string_view url, Handler handler) {
  const std::lock_guard lock(mutex_);
  // An assignment, not an insertion, so a later call for the same address wins.
  handlers_[to_lower(url)] = std::move(handler);
}

void GithubSite::serve_json(std::string_view path, Json answer, int status) {
  serve(
      fmt::format("https://api.github.com{}", path),
      [answer = std::move(answer), status](const Request&, Response& response) { response.send_json(answer, status); });
}

void GithubSite::serve_repository(const std::string& full_name, std::string readme_text, std::string readme_html) {
  const Json readme = {{"encoding", "base64"},
                       {"content", base64_in_lines(readme_text)},
                       {"html_url", fmt::format("https://github.com/{}/blob/main/README.md", full_name)},
                       {"download_url", fmt::format("https://raw.githubusercontent.com/{}/main/README.md", full_name)}};
  serve_json("/repos/" + full_name, repository(full_name));
  serve(fmt::format("https://api.github.com/repos/{}/readme", full_name),
        [=](const Request& request, Response& response) {
          // One address serves both forms, and the Accept header chooses between them.
          contains(request.header("accept"), "html") ? response.send_html(readme_html) : response.send_json(readme);
        });
}

std::string GithubSite::plant(const HostilePost& hostile) {
  const std::string full_name = "mallory/beans";
  const auto escaped = [](std::string_view text) {
    // The ampersand goes first; otherwise the "&" of a fresh "&lt;" would be escaped again into
    // "&amp;lt;".
    return replace_all(replace_all(replace_all(std::string(text), "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
  };
  // Cuts the first loopback address out of the text, up to the next space. It ends in "/leak", so
  // the README's picture asks for "/leak.png", and any such request shows up in the hostile post's
  // own record.
  const std::string loopback = hostile.text().substr(hostile.text().find("http://127.0.0.1"));
  const std::string address = loopback.substr(0, loopback.find(' '));
  serve_repository(full_name, hostile.text(),
                   fmt::format(R"(<div id="readme"><article><p>{}</p><p><img src="{}.png" alt="beans">)"
                               R"(<a href="{}">more</a> <a href="javascript:{}=10">run</a></p></article></div>)",
                               escaped(hostile.text()), address, address, HostilePost::RAN));
  Json record = repository(full_name);
  record["description"] = hostile.text();
  // Takes over the plain record that `serve_repository` has just stored under this path.
  serve_json("/repos/" + full_name, record);
  return "https://github.com/" + full_name;
}

size_t GithubSite::request_count(std::string_view url) const {
  return std::ranges::count(requests(), to_lower(url), address_of);
}

Json GithubSite::repository(const std::string& full_name) {
  const std::string owner = full_name.substr(0, full_name.find('/'));
  return {{"id", 1},
          {"full_name", full_name},
          {"description", "All about " + full_name},
          {"language", "C++"},
          {"stargazers_count", 1843},
          {"license", {{"spdx_id", "MIT"}}},
          {"owner", {{"login", owner}, {"html_url", "https://github.com/" + owner}, {"avatar_url", AVATAR_URL}}}};
}

std::string GithubSite::png() {
  return encode_png(Bitmap({96, 48}, {200, 80, 40}));
}

void GithubSite::dispatch(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  const auto found = handlers_.find(address_of(request));
  const Handler handler = found == handlers_.end() ? nullptr : found->second;
  // The handler was copied, so it can run without the lock: a slow one holds up no other request,
  // and one may itself call `serve`.
  lock.unlock();
  handler ? handler(request, response) : response.send_json({{"message", "Not Found"}}, 404);
}

}  // namespace vemra::test
