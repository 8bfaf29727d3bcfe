#include "sites/weixin/retry.h"

#include "async/sleep.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::weixin {
namespace {

constexpr uint64_t MAX_RETRIES = 3;
constexpr uint64_t BASE_WAIT_SECONDS = 60;
// Beyond this a wait would outlast any run that asked.
constexpr uint64_t MAX_WAIT_SECONDS = 600;

Json exhausted(Json refusal, uint64_t retries) {
  refusal["retry_exhausted"] = true;
  refusal["retries"] = retries;
  return refusal;
}

}  // namespace

bool is_access_refusal(const Json& result) {
  return is_one_of(text_at(result, "reason"), {"rate_limited", "challenge_required", "retry_after"});
}

Json retry_refused(const std::function<Json()>& attempt) {
  for (uint64_t retries = 0;; ++retries) {
    Json result = attempt();
    if (!is_access_refusal(result)) return result;
    if (retries == MAX_RETRIES) return exhausted(std::move(result), retries);
    const uint64_t base = BASE_WAIT_SECONDS * (retries + 1);
    const uint64_t wait = std::max(base, unsigned_at(result, "retry_after_seconds").value_or(0));
    if (wait > MAX_WAIT_SECONDS) return exhausted(std::move(result), retries);
    log_info("WeChat access blocked; waiting before retry retries={} seconds={} reason={}", retries + 1, wait,
             text_at(result, "reason"));
    sleep_for(std::chrono::seconds(wait));
  }
}

}  // namespace vemra::weixin
