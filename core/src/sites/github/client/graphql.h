#pragma once

#include <string_view>

#include "util/json.h"

namespace vemra::github {

// Fails unless the document is a query in which no name outside strings and comments is "mutation" or "subscription".
// The rest of its syntax is for the server to judge.
void read_only_query(std::string_view document);

// Every `pageInfo` of an answer, under its JSON Pointer.
Json connection_pages(const Json& answer);

}  // namespace vemra::github
