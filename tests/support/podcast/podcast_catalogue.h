#pragma once

#include <string>
#include <vector>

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
  // Answers as the catalogue does, for a handler that stands in front of it.
  static void answer(const Request& request, Response& response);

 private:
  Hosting feeds_;
  Hosting catalogue_;
};

}  // namespace vemra::test
