/*
 * Turns exceptions and site blocks into result objects with a `reason`, and reads such reasons
 * back out of results.
 */
#include "sites/xhs/page/blockers.h"

#include "sites/xhs/page/diagnostics.h"
#include "util/text.h"

namespace vemra::xhs {

// Other texts are passed over, so a `reason` of "album_not_found" beside an `error` of
// "rate_limited" still gives "rate_limited".
std::optional<std::string> recovery_blocker(const Json& result) {
  for (const char* key : {"reason", "error"}) {
    const std::string& text = text_at(result, key);
    if (is_one_of(text, {"login_required", "rate_limited", "security_verification"})) return text;
  }
  return std::nullopt;
}

Json result_or_failure(const XhsPageRuntime& runtime, Json failure, const std::function<Json()>& step) {
  try {
    return step();
  } catch (const std::exception& cause) {
    failure.update({{"ok", false}, {"error", cause.what()}});
  }
  return diagnosed(runtime, std::move(failure));
}

Json pass_login_gate(const XhsPageRuntime& runtime) {
  return result_or_failure(runtime, {{"reason", "page_access_failed"}}, [&]() -> Json {
    // Returned rather than thrown, so a missing sign-in skips the diagnostics that
    // result_or_failure adds to exceptions.
    if (runtime.login_gate(Navigation::Allowed)) return {{"ok", false}, {"reason", "login_required"}};
    return {{"ok", true}};
  });
}

void lift_diagnostics(Json& result) {
  // Source and target may be the same object, because the fields are copied out before the target
  // changes.
  copy_diagnostics(result, result);
}

std::string reason_or(const Json& result, std::string_view fallback) {
  return non_blank_at(result, "reason").value_or(std::string(fallback));
}

}  // namespace vemra::xhs
