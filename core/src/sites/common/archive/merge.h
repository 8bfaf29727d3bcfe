// Repeated reads of one post converge on its richest record: longer texts, higher counts and deeper levels stay, and
// comments and media are merged item by item.
#pragma once

#include "util/json.h"

namespace vemra {

void merge_post_record(Json& archived, const Json& incoming);
// Adds the outcome of a comments read, which makes the record "deep".
void merge_comments(Json& record, const Json::array_t& comments);
// Folds the items of `media` that stand for the same picture or video into the first of them.
void deduplicate_post_media(Json& record);

}  // namespace vemra
