// The text of scripts that are sent to a page.
#pragma once

#include <string>
#include <string_view>

#include "util/json.h"

namespace vemra {

// Makes a function body, told by a `return` outside its strings and comments, into a call of that function. Other
// scripts, and all that begin with "(", stay as they are.
std::string wrap_expression(std::string_view script);

// The expression that calls an export of an embedded bundle (see cmake/bundle.mjs). The arguments go as data.
std::string script_call(std::string_view bundle, std::string_view function, const Json::array_t& arguments = {});

}  // namespace vemra
