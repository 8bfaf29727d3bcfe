// The entries of a `media` list, as a site gives them or as a record keeps them.
#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra {

// For a site's entry.
bool is_video_entry(const Json& entry);
std::string_view entry_source(const Json& entry);
std::string_view entry_poster(const Json& entry);

// A site's entries in the record's form. A remote video's address is never kept: it expires, and needs the login.
Json::array_t media_items(const Json::array_t& entries);

// Whether a record's item has a file of ours as its source or its poster.
bool media_is_local(const Json& item);

// Gives the record of a detail read its media, with the `saved` and `level` that follow.
void finish_detail_record(Json& record, Json::array_t media);

}  // namespace vemra
