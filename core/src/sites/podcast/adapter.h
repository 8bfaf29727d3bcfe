// Podcasts, which are read from a catalogue over HTTP.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sites/common/adapter.h"

namespace vemra::podcast {

NativeSiteAdapter native_adapter();

// The language of summaries for a task: that of its text, or of the interface where the text is too short to tell.
std::string preferred_language(std::string_view task, const std::optional<std::string>& interface_language);
// The tools ask for summaries in `language` unless a call names another.
Tools podcast_tools_for_language(const std::optional<std::string>& language);

// Runs "shows", "search", "episodes" or "read" as a recorded run of its own.
Json run(std::string_view command, const Json& arguments, const ProgressSender& progress = {});

}  // namespace vemra::podcast
