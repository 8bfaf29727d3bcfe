/*
 * Runs a script supplied by the model on the site's tab, and on request keeps it as the local
 * override of a built-in tool. A plain call executes the script and reports the page before and
 * after. A saving call holds the tool's lifecycle lock while it writes a candidate, reads it back,
 * executes it, validates the result and activates it, in that order. A step that fails ends the
 * call with a `Refusal`, which `run` turns into the record that the model sees.
 */
#include "sites/browser_script/script_tool.h"

#include "embedded/browser_script_files.h"
#include "sites/browser_script/overrides/contracts.h"
#include "sites/browser_script/overrides/registry.h"
#include "sites/browser_script/run/control_tab.h"
#include "sites/browser_script/scriptable_sites.h"
#include "sites/common/results.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::browser_script {
namespace {

constexpr uint64_t DEFAULT_TIMEOUT_MS = 15'000;

// Ends a call with a record that tells the model what went wrong.
class Refusal : public Error {
 public:
  Refusal(std::string_view reason, const std::string& error, Json details) : Error(error), record(std::move(details)) {
    // `update` overwrites, so these three keys win over entries of the same name in `details`.
    record.update({{"ok", false}, {"reason", reason}, {"error", error}});
  }

  Json record;
};

// One call of the tool.
class ScriptCall {
 public:
  // Keeps references to all three arguments, so they must outlive the call. The constructor
  // already reads the page, for `page_before_`.
  ScriptCall(const BrowserScriptRuntime& runtime, const std::set<std::string>& overridable, const Json& arguments)
      : runtime_(runtime), overridable_(overridable), arguments_(arguments) {}

  Json run(const std::string& script) const {
    try {
      if (const auto tool = non_blank_at(member(arguments_, "save_as"), "tool")) return run_and_save(script, *tool);
      // Nothing is stored on this path: `saved` is null, and a failure record carries a null
      // `candidate_path`.
      return success(execute(script, {{"candidate_path", nullptr}}), nullptr);
    } catch (const Refusal& refusal) {
      // Only a `Refusal` becomes an answer here. Any other exception goes on to the caller.
      return refusal.record;
    }
  }

 private:
  enum class Page { Omit, Describe };

  Json run_and_save(const std::string& script, const std::string& tool) const {
    // Held until the method returns, so the candidate that was executed is still the one being
    // activated.
    const auto lock = override_lifecycle_lock(runtime_.site, tool).acquire();
    Json details = Json::object();
    refuse_if_blocked("a local override cannot be validated or activated on the current blocked page", details);
    // Checked before the candidate is written, so a refused tool name leaves no file behind.
    if (!overridable_.contains(tool)) {
      throw Refusal("override_not_allowed", fmt::format("{} is not an overridable {} tool", tool, runtime_.site),
                    {{"allowed_tools", overridable_}});
    }

    const LocalToolOverrideRegistry store(runtime_.overrides_dir, runtime_.site, tool);
    const Path candidate =
        stage("script_save_failed", details, Page::Omit, [&] { return store.write_candidate(script); });
    details["candidate_path"] = candidate.string();
    // What is proven must be what is on the disk.
    const std::string stored =
        stage("script_readback_failed", details, Page::Omit, [&] { return read_file(candidate); });
    // `details` grows as the steps succeed. A script that fails here is refused with
    // `candidate_path` alone; one that fails validation also shows its `result`.
    const Json result = execute(stored, details);
    details["result"] = result;

    // Asked a second time because the script may itself have led the tab to a blocked page.
    refuse_if_blocked("the script reached a blocked page, so its result cannot be validated or activated", details);
    // A result that breaks the contract throws here, before `activate` is reached, so the
    // candidate stays inactive.
    stage("script_validation_failed", details, Page::Describe,
          [&] { validate_override_result(runtime_.site, tool, input_, result, true); });
    const ActiveOverride record = stage("script_activation_failed", details, Page::Omit, [&] {
      return store.activate(candidate, text_at(page_before_, "url"), timeout_ms_);
    });
    return success(result, describe_override(record, candidate));
  }

  Json execute(const std::string& script, const Json& details) const {
    // Both paths run the script through here, so its failures have the same reason and include the
    // page.
    return stage("browser_script_failed", details, Page::Describe,
                 [&] { return execute_program(runtime_, script, input_, timeout_ms_); });
  }

  // Runs `work`, whose failure is refused for `reason`.
  template <typename Work>
  std::invoke_result_t<Work&> stage(std::string_view reason, const Json& details, Page page, Work work) const {
    // `return work()` is also valid when `work` returns void, as the validation step does.
    try {
      return work();
    } catch (const std::exception& failure) {
      // The page is described at the moment of failure, which may differ from `page_before_`.
      throw Refusal(reason, failure.what(), page == Page::Describe ? with_page(details) : details);
    }
  }

  // Takes `details` by value: the blocker and the page go into this refusal and not into the
  // caller's record.
  void refuse_if_blocked(const std::string& error, Json details) const {
    const Blocker blocker = runtime_.override_blocker();
    if (!blocker) return;
    details["blocker"] = *blocker;
    throw Refusal("override_activation_blocked", error, with_page(std::move(details)));
  }

  Json with_page(Json details) const {
    details["page"] = runtime_.page_info();
    return details;
  }

  Json success(const Json& result, const Json& saved) const {
    // `next_action` is set only when an override was saved; a plain run gives null there.
    return {{"ok", true},
            {"result", result},
            {"saved", saved},
            {"page_before", page_before_},
            {"page_after", runtime_.page_info()},
            {"next_action", saved.is_null() ? Json() : Json("retry_the_original_tool_once")}};
  }

  const BrowserScriptRuntime& runtime_;
  const std::set<std::string>& overridable_;
  const Json& arguments_;
  // Members are initialised in the order of their declaration, so these three must stay below the
  // references they read.
  const Json input_ = arguments_.value("input", Json::object());
  // The default goes through the same clamp as a value from the model.
  const uint64_t timeout_ms_ = clamp_timeout_ms(unsigned_at(arguments_, "timeout_ms").value_or(DEFAULT_TIMEOUT_MS));
  // Read during construction, before `run` can execute anything. Its URL is also the one handed to
  // `activate`.
  const Json page_before_ = runtime_.page_info();
};

}  // namespace

Tool browser_script_tool(const BrowserScriptRuntime& runtime, const std::set<std::string>& overridable) {
  // The lambda copies `runtime` and `overridable`, because the tool outlives this function's
  // arguments. Each call builds its own `ScriptCall`.
  Tool tool = make_tool(embedded::BROWSER_SCRIPT_FILES.at("browser_script.json"),
                        [runtime, overridable](const Json& arguments, const ToolContext&) {
                          const auto script = non_blank_at(arguments, "script");
                          if (!script) throw Error("browser_script requires `script`");
                          return json_result(ScriptCall(runtime, overridable, arguments).run(*script));
                        });
  tool.description = replace_all(tool.description, "{site}", runtime.site);
  tool.description = replace_all(tool.description, "{tools}", join(overridable, ", "));
  tool.description = replace_all(tool.description, "{site_note}", site_note(runtime.site));
  // Limits the names offered in the schema; `run_and_save` still checks the name it receives.
  tool.input_schema["properties"]["save_as"]["properties"]["tool"]["enum"] = overridable;
  return tool;
}

}  // namespace vemra::browser_script
