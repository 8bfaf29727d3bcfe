#pragma once

#include <string>
#include <vector>

namespace vemra {

// Where releases come from, and who must have signed them.
struct UpdateSource {
  // Addresses of the release manifest, in the order of trying. With none, nothing is sent.
  std::vector<std::string> feeds;
  // A minisign public-key file in Base64.
  std::string public_key;

  // From the build settings VEMRA_UPDATE_FEEDS and VEMRA_UPDATE_PUBLIC_KEY, which have no default.
  static UpdateSource built_in();
};

}  // namespace vemra
