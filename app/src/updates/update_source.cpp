/*
 * Splits the built-in list of feed addresses at whitespace, keeping its order.
 */
#include "updates/update_source.h"

#include "util/text.h"

namespace vemra {

UpdateSource UpdateSource::built_in() {
  const auto feeds = split_whitespace(UPDATE_FEEDS);
  return {.feeds = {feeds.begin(), feeds.end()}, .public_key = UPDATE_PUBLIC_KEY};
}

}  // namespace vemra
