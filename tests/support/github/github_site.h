#pragma once

#include <map>
#include <mutex>
#include <string>

#include "support/hostile/hostile_post.h"
#include "support/tls_server.h"

namespace vemra::test {

// Plays GitHub's API, web and media hosts. Link `test_github`. It starts with:
// - a search of two pages: Ada/Engine and bob/loom, then ada/engine again and cy/kiln;
// - Ada/Engine, whose README shows a PNG and an SVG among hostile markup, and its owner with her avatar;
// - a trending page with Ada/Engine and dee/mill.
class GithubSite {
 public:
  static constexpr const char* PNG_URL = "https://raw.githubusercontent.com/Ada/Engine/main/docs/logo.png";
  static constexpr const char* SVG_URL = "https://camo.githubusercontent.com/chart";
  static constexpr const char* AVATAR_URL = "https://avatars.githubusercontent.com/u/1";

  explicit GithubSite(TlsServer& server);

  // Adds an address, or takes one over. `url` has no query, and its letter case does not matter.
  void serve(std::string_view url, Handler handler);
  // The same for a path of the API.
  void serve_json(std::string_view path, Json answer, int status = 200);
  // The repository's record, and its README in both forms.
  void serve_repository(const std::string& full_name, std::string readme_text, std::string readme_html);
  // Serves "mallory/beans", whose description is the text of `hostile` and whose README shows it as text beside a
  // picture and a link on the hostile post's loopback address. GitHub's names hold no markup, and a repository has no
  // comments. Gives its address.
  std::string plant(const HostilePost& hostile);

  std::vector<Request> requests() const { return hosting_.requests(); }
  // Of those for `url`, given as to `serve`.
  size_t request_count(std::string_view url) const;

  static Json repository(const std::string& full_name);
  static std::string png();

 private:
  void dispatch(const Request& request, Response& response);

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  Hosting hosting_;
};

}  // namespace vemra::test
