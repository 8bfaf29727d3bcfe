// Requests to the podcast catalogue, which needs no credential.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/url.h"
#include "util/json.h"

namespace vemra::podcast {

// Fails when VEMRA_PODCAST_BASE_URL is not set, and so does all that follows.
std::string catalogue_url();
std::string episode_page_url(std::string_view slug);

// Whether the text is safe as a segment of an address and as a file's name.
bool is_valid_slug(std::string_view text);

// A resource of the JSON API. What may be a passing failure is tried a second time.
Json get(std::string_view path, const QueryPairs& query = {});
// An episode, with `show_avatar_url` where its show has a picture.
Json detail(std::string_view slug);
// The people named on an episode's page.
std::vector<std::string> participants(std::string_view slug);

}  // namespace vemra::podcast
