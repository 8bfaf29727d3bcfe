#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "async/clock.h"
#include "net/url.h"
#include "util/path.h"

namespace vemra {

// How long the cloud service lets a hosted browser live.
struct HostedTerm {
  int64_t timeout_seconds = 0;
  Instant ends_at;

  Duration remaining() const { return std::max(ends_at - Clock::now(), Duration::zero()); }
  // With a margin, because the service's clock and ours never quite agree.
  bool is_over() const { return remaining() < 2s; }
};

// Where a browser takes CDP connections, and how Vemra came by it.
struct BrowserEndpoint {
  // May hold a secret: show only its origin.
  Url url;
  std::string source;
  std::optional<Path> user_data_dir;
  bool managed = false;
  std::optional<HostedTerm> hosted;
};

}  // namespace vemra
