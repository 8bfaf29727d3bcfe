#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/hostile/hostile_post.h"
#include "support/tls_server.h"

namespace vemra::test {

// Plays the podcast catalogue and the feed of its one show. Link `test_podcast`. Creating it sets
// VEMRA_PODCAST_BASE_URL. Every search and list gives the episodes "slow", "gone", "quick" and "last", of which "gone"
// answers 404. All are English, with a Chinese title and summary, a transcript, and no digest.
class PodcastCatalogue {
 public:
  static constexpr const char* HOST = "podcasts.example.test";
  static constexpr const char* BASE_URL = "https://podcasts.example.test";
  static constexpr const char* FEED_HOST = "feeds.example.test";
  static constexpr const char* AVATAR_URL = "https://feeds.example.test/cover.png?w=1&h=2";

  explicit PodcastCatalogue(TlsServer& server);

  // Those to the catalogue itself.
  std::vector<Request> requests() const { return catalogue_.requests(); }

  static Json episode(const std::string& slug);
  // Adds the episode "hostile": its title and transcript are the text of `hostile`, its show and its one participant
  // are named as its author, and its summary is its comment. Gives its address.
  std::string plant(const HostilePost& hostile);
  // Answers as the catalogue does, for a handler that stands in front of it.
  static void answer(const Request& request, Response& response);

 private:
  TlsServer& server_;
  Hosting feeds_;
  Hosting catalogue_;
  std::optional<Hosting> planted_;
};

}  // namespace vemra::test
