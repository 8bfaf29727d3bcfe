#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra::podcast {

// What the viewer shows of an episode in "EN" or "ZH": the whole of its "tldr", "digest" or "transcript", or as
// "metadata" its participants. What has content is cached for good; what has none yet is asked for again.
Json read_preview(std::string_view slug, std::string_view section_name, std::string_view language);

}  // namespace vemra::podcast
