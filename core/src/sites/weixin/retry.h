// Sogou and WeChat answer bursts with verification pages and rate limits; a refused attempt is made again after a long
// wait.
#pragma once

#include <functional>

#include "util/json.h"

namespace vemra::weixin {

// Whether the result is a refusal that waiting may lift: "rate_limited", "challenge_required" or "retry_after".
bool is_access_refusal(const Json& result);

// Makes the attempt until it is not refused, at most four times, after waits of 60, 120 and 180 seconds or the longer
// one that the refusal asks for. The last refusal comes back with `retry_exhausted` and `retries`, as does one that
// asks for more than ten minutes, at once. What the attempt throws ends it.
Json retry_refused(const std::function<Json()>& attempt);

}  // namespace vemra::weixin
