#pragma once

#include <string>

#include "async/clock.h"
#include "util/json.h"

namespace vemra::xhs {

struct CommentRequest {
  // As the caller named it.
  std::string note;
  // Normalised, and with its access token.
  std::string url;
  std::string note_id;
  std::string text;
  // For the note to load, and again for the comment to show.
  Duration wait{};
};

// Fails for anything but a note of the site and a text that can be typed as it stands.
CommentRequest parse_comment_request(const Json& input);

}  // namespace vemra::xhs
