#pragma once

#include "util/json.h"

namespace vemra {

// The value in a reply to "Runtime.evaluate" or "Runtime.callFunctionOn", or the page's exception as an error. What
// JSON cannot hold is null, except that NaN, the infinities and big integers come as text.
Json evaluation_value(Json reply);

}  // namespace vemra
