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
// Whether it has a file of ours as its source.
bool media_file_is_local(const Json& item);

// Where a record's item says how its download went: a video's `status`, and an article picture's `download_state`,
// each with the error of a download that failed.
struct DownloadMark {
  const char* state;
  const char* error;
};
inline constexpr DownloadMark DOWNLOAD_MARKS[] = {{"status", "error"}, {"download_state", "download_error"}};

void erase_download_marks(Json& item);

// Gives the record of a detail read its media, with the `saved` and `level` that follow.
void finish_detail_record(Json& record, Json::array_t media);

}  // namespace vemra
