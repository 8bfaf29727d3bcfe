#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "async/clock.h"
#include "async/semaphore.h"
#include "util/json.h"

namespace vemra::podcast {

// The first https picture that a feed, or the beginning of one, names before its first item.
std::optional<std::string> feed_avatar(std::string_view feed);

// Finds the pictures of shows in their feeds, one lookup at a time, and remembers each answer for an hour.
class ShowAvatars {
 public:
  // A failure only means that there is none.
  std::optional<std::string> find(const std::string& show_id);

 private:
  struct Lookup {
    Instant expiry;
    std::optional<std::string> avatar;
  };

  std::string feed_url(const std::string& show_id);

  FairLock lock_;
  std::optional<Json> show_list_;
  std::map<std::string, Lookup> lookups_;
};

}  // namespace vemra::podcast
