// What a preview fetches besides the API's records.
#pragma once

#include <string>
#include <string_view>

#include "util/path.h"

namespace vemra::github {

// The README of "OWNER/REPOSITORY" as GitHub renders it to HTML.
std::string rendered_readme(std::string_view repository);

// Gives the picture's file in a cache entry, and downloads it unless it is there already.
Path download_image(const Path& entry_dir, std::string_view source_url);

}  // namespace vemra::github
