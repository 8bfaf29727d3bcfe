#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "support/tls_server.h"

namespace vemra::test {

// Plays a few public sites. shop.example has a search box and buttons that take only trusted input, result pages
// whose list grows on scroll, and links that are hidden, mailto:, with credentials or to private hosts; its /away
// leads to intranet.example, whose name is private. arxiv.org has a search page and abstract pages.
class PublicWeb {
 public:
  explicit PublicWeb(TlsServer& server);

  // What the pages saw of typed keys and clicks: "key:trusted", "key:untrusted", "click:trusted", …
  std::vector<std::string> input() const;
  std::vector<Request> requests() const { return hosting_.requests(); }

 private:
  void answer(const Request& request, Response& response);

  mutable std::mutex mutex_;
  std::vector<std::string> input_;
  Hosting hosting_;
};

}  // namespace vemra::test
