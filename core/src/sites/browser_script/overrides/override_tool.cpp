#include "sites/browser_script/overrides/override_tool.h"

#include <variant>

#include "sites/browser_script/overrides/contracts.h"
#include "sites/browser_script/overrides/override_result.h"
#include "sites/browser_script/overrides/registry.h"
#include "sites/browser_script/overrides/repair.h"
#include "sites/browser_script/run/control_tab.h"
#include "sites/browser_script/scriptable_sites.h"
#include "sites/common/results.h"
#include "util/log.h"
#include "util/version.h"

namespace vemra::browser_script {
namespace {

using enum OverrideStatus;

struct OverrideExecutionFailure {
  std::string_view reason;
  std::string message;
  Blocker blocker;
};

// A try of the built-in tool that may decide an override's fate.
struct BuiltinAttempt {
  ToolResult result;
  bool succeeded = false;
  // How it failed, if a script could do better.
  std::optional<std::string> repairable_failure;
};

// One call of a wrapped tool.
class OverridableCall {
 public:
  OverridableCall(const BrowserScriptRuntime& runtime, const Tool& builtin, const Json& input,
                  const ToolContext& context)
      : runtime_(runtime), builtin_(builtin), input_(input), context_(context) {}

  ToolResult run() {
    bool overridden = false;
    try {
      overridden = store_.active_script().has_value();
    } catch (const std::exception& failure) {
      return fall_back({.reason = "local_override_load_failed", .message = failure.what()});
    }
    if (!overridden) return call_builtin();

    const auto lock = override_lifecycle_lock(site_, tool_).acquire();
    loaded_ = store_.active_script();
    return loaded_ ? run_loaded(loaded_->record) : call_builtin();
  }

 private:
  ToolResult run_loaded(const ActiveOverride& record) const {
    if (const uint32_t contract = override_contract_version(site_, tool_); record.tool_contract_version != contract) {
      transition_override(
          {Quarantined, fmt::format("tool_contract_changed_from_{}_to_{}", record.tool_contract_version, contract)});
      return call_builtin();
    }
    const bool outdated = record.validated_with_version != app_version() ||
                          record.tool_impl_revision != builtin_tool_revision(site_, tool_);
    if (const Blocker blocker = runtime_.override_blocker()) {
      log_warning("{}local override skipped because the live page is blocked site={} tool={} blocker={}",
                  outdated ? "older " : "", site_, tool_, *blocker);
      return call_builtin();
    }
    if (outdated) return revalidate_override();

    auto outcome = execute_override();
    if (const auto* failure = std::get_if<OverrideExecutionFailure>(&outcome)) return fall_back(*failure);
    return local_override_result(std::get<Json>(std::move(outcome)), record, loaded_->script_path, std::nullopt,
                                 context_);
  }

  ToolResult revalidate_override() const {
    const BuiltinAttempt canary = attempt_builtin();
    if (!canary.succeeded && !canary.repairable_failure) return canary.result;
    if (const Blocker blocker = runtime_.override_blocker()) return blocked_result("built_in_version_canary", *blocker);
    if (canary.succeeded) {
      transition_override({Stale, "builtin_succeeded_after_version_change"});
      return canary.result;
    }

    auto outcome = execute_override();
    if (const auto* failure = std::get_if<OverrideExecutionFailure>(&outcome)) {
      return quarantine(*failure, *canary.repairable_failure);
    }
    const ActiveOverride record = transition_override({Active, "override_revalidated_after_builtin_failure", true});
    return local_override_result(std::get<Json>(std::move(outcome)), record, loaded_->script_path,
                                 canary.repairable_failure, context_);
  }

  ToolResult quarantine(const OverrideExecutionFailure& failure, std::string_view canary_failure) const {
    if (failure.blocker) return blocked_result("local_override_revalidation", *failure.blocker);
    with_context("failed to quarantine a local override after upgrade revalidation failed", [&] {
      store_.transition(*loaded_, {Quarantined, "builtin_and_override_failed_after_version_change", true});
    });
    return repair_failure_result(
        failure.reason,
        fmt::format("built-in canary failed: {}; previous override also failed: {}", canary_failure, failure.message),
        script_path());
  }

  ToolResult fall_back(const OverrideExecutionFailure& failure) const {
    if (failure.blocker) return blocked_result("local_override_execution", *failure.blocker);
    const BuiltinAttempt fallback = attempt_builtin();
    if (fallback.repairable_failure) {
      return repair_failure_result(
          failure.reason,
          fmt::format("{}; built-in fallback also failed: {}", failure.message, *fallback.repairable_failure),
          script_path());
    }
    if (fallback.succeeded) {
      if (const Blocker blocker = runtime_.override_blocker()) return blocked_result("built_in_fallback", *blocker);
      if (loaded_) transition_override({Stale, "override_failed_builtin_succeeded"});
    }
    return fallback.result;
  }

  std::variant<Json, OverrideExecutionFailure> execute_override() const {
    std::string_view reason = "local_override_failed";
    try {
      Json value = execute_program(runtime_, loaded_->source, input_, loaded_->record.timeout_ms);
      if (const Blocker blocker = runtime_.override_blocker()) {
        return OverrideExecutionFailure{"local_override_page_blocked",
                                        fmt::format("local override reached a blocked page: {}", *blocker), blocker};
      }
      reason = "local_override_result_failed";
      validate_override_result(site_, tool_, input_, value, false);
      return value;
    } catch (const std::exception& failure) {
      return OverrideExecutionFailure{.reason = reason, .message = failure.what()};
    }
  }

  BuiltinAttempt attempt_builtin() const {
    BuiltinAttempt attempt;
    try {
      attempt.result = builtin_.call(input_, context_);
    } catch (const std::exception& failure) {
      if (!is_repairable_browser_error(failure.what())) throw;
      return {.repairable_failure = failure.what()};
    }
    attempt.succeeded = tool_result_succeeded(site_, tool_, input_, attempt.result);
    if (tool_result_is_repairable_failure(attempt.result)) {
      attempt.repairable_failure = tool_result_failure_summary(attempt.result);
    }
    return attempt;
  }

  ToolResult call_builtin() const {
    try {
      return annotate_repairable_result(builtin_.call(input_, context_));
    } catch (const std::exception& failure) {
      if (!is_repairable_browser_error(failure.what())) throw;
      return repair_failure_result("tool_execution_failed", failure.what(), std::nullopt);
    }
  }

  // A state that cannot be written down must not cost the call its result.
  ActiveOverride transition_override(const StatusChange& change) const {
    ActiveOverride record = loaded_->record;
    log_failure(fmt::format("failed to persist local override state transition site={} tool={}", site_, tool_),
                [&] { record = store_.transition(*loaded_, change); });
    return record;
  }

  ToolResult annotate_repairable_result(ToolResult result) const {
    if (!tool_result_is_repairable_failure(result)) return result;
    Json payload = *payload_of(result);
    payload.emplace("failure", Json{{"kind", "browser_tool_failed"},
                                    {"summary", tool_result_failure_summary(result)},
                                    {"observed", runtime_.page_info()}});
    payload["recovery"] = recovery_directive(site_, tool_, input_, std::nullopt);
    result.blocks.front() = ToolText{to_pretty_json(payload)};
    return result;
  }

  ToolResult repair_failure_result(std::string_view reason, std::string_view error,
                                   const std::optional<std::string>& script) const {
    const Json failure = {
        {"kind", "browser_tool_failed"}, {"observed", runtime_.page_info()}, {"active_script", script}};
    return json_result({{"ok", false},
                        {"reason", reason},
                        {"error", error},
                        {"failure", failure},
                        {"recovery", recovery_directive(site_, tool_, input_, script)}});
  }

  ToolResult blocked_result(std::string_view phase, std::string_view blocker) const {
    const Json failure = {
        {"kind", "browser_page_blocked"}, {"phase", phase}, {"tool", tool_}, {"observed", runtime_.page_info()}};
    return json_result(
        {{"ok", false},
         {"reason", blocker},
         {"error", "local override processing stopped because the live page requires user or server recovery"},
         {"failure", failure}});
  }

  std::optional<std::string> script_path() const {
    return loaded_ ? std::optional(loaded_->script_path.string()) : std::nullopt;
  }

  const BrowserScriptRuntime& runtime_;
  const Tool& builtin_;
  const Json& input_;
  const ToolContext& context_;
  const std::string& site_ = runtime_.site;
  const std::string& tool_ = builtin_.name;
  const LocalToolOverrideRegistry store_{runtime_.overrides_dir, site_, tool_};
  // As it was read under the lifecycle lock.
  std::optional<LoadedOverride> loaded_;
};

}  // namespace

Tool with_local_override(const BrowserScriptRuntime& runtime, Tool builtin) {
  Tool wrapped = builtin;
  wrapped.call = [runtime, builtin = std::move(builtin)](const Json& input, const ToolContext& context) {
    return OverridableCall(runtime, builtin, input, context).run();
  };
  return wrapped;
}

}  // namespace vemra::browser_script
