// Reading works and creators from their pages: waiting for the page to be the one asked for, then reading it whole.
#pragma once

#include <optional>
#include <string_view>

#include "sites/common/page/site_page.h"

namespace vemra::dy {

struct WorkRequest {
  std::string_view locator;
  double wait_seconds = 30;
  size_t comments = 8;
  // Waits a little for the audio stream's address, which transcription needs.
  bool audio_wanted = false;
};

// {ok: true, entity}, or {ok: false, reason} with `state`, `missing` or `error` and `entity`. Fails for a locator that
// is no work, and when the page cannot be read.
Json read_video(const SitePage& page, const WorkRequest& request);

struct CreatorRequest {
  std::string_view locator;
  // Without one, the cards of the first screen.
  std::optional<size_t> cards;
  double wait_seconds = 30;
};

// {ok: true, profile}, or {ok: false, reason, state} and, when the works list failed, `profile`.
Json read_author(const SitePage& page, const CreatorRequest& request);

}  // namespace vemra::dy
