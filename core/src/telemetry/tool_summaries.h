// Telemetry never carries a tool's input or output, only these summaries: objects of counts, lengths and markers.
#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra {

// Of the texts, only `query` is given, cleared of secrets, and only with `include_query`.
Json summarize_tool_args(const Json& arguments, bool include_query);

// `content` is a result's list of blocks. Both give nothing for a tool that is not a site's.
Json summarize_site_tool_result(std::string_view tool, const Json& content);
// The titles, captions and counts of the first notes in the result.
Json::array_t summarize_notes(std::string_view tool, const Json& content);

}  // namespace vemra
