#pragma once

#include <string_view>

namespace vemra {

// The two files that the minisign tool writes, each in Base64 as a whole.
struct MinisignFiles {
  std::string_view public_key;
  std::string_view signature;
};

// Fails unless the key's owner signed both `content` and the signature's trusted comment.
void verify_minisign(std::string_view content, const MinisignFiles& files);

}  // namespace vemra
