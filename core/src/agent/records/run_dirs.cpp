#include "agent/records/run_dirs.h"

#include <mutex>
#include <set>

#include "agent/records/safe_names.h"
#include "config/paths.h"
#include "config/settings.h"
#include "telemetry/redaction.h"
#include "util/environment.h"
#include "util/log.h"
#include "util/text.h"
#include "util/time.h"

namespace vemra {

Path default_runs_root() {
  if (const auto root = env_value("VEMRA_RUNS_DIR")) return repair_utf8(*root);

  std::optional<std::string> configured;
  log_failure("failed to load runs.dir; using the default",
              [&] { configured = non_blank(load_config().runs.dir.value_or("")); });
  return configured ? expand_tilde_path(*configured) : standard_runs_root();
}

Path make_run_dir(std::string_view label) {
  // The name becomes a session id, which traces carry.
  const std::string name = safe_component(redact_secrets(label), "run");
  const Path wanted = default_runs_root() / fmt::format("{}_{}", format_local(now(), "%Y%m%d_%H%M%S"), name);

  // A path that was handed out may not have been created yet.
  static std::mutex mutex;
  static std::set<Path> handed_out;
  const std::lock_guard lock(mutex);
  return *handed_out.insert(first_free_path(wanted, handed_out)).first;
}

Path first_free_path(const Path& wanted, const std::set<Path>& reserved) {
  Path candidate = wanted;
  std::error_code counts_as_free;
  for (int suffix = 2; reserved.contains(candidate) || fs::exists(candidate, counts_as_free); ++suffix)
    candidate = fmt::format("{}_{}", wanted, suffix);
  return candidate;
}

Path llm_request_path(const Path& run_dir, uint32_t number) {
  return run_dir / fmt::format("llm/{:03}.request.json", number);
}

Path llm_response_path(const Path& run_dir, uint32_t number) {
  return run_dir / fmt::format("llm/{:03}.response.json", number);
}

Path tool_call_dir(const Path& run_dir, uint32_t step, uint32_t sequence, std::string_view tool_name) {
  return run_dir / fmt::format("tools/step-{:03}-call-{:02}-{}", step, sequence, safe_component(tool_name, "tool"));
}

}  // namespace vemra
