#include "sites/browser_script/overrides/override_result.h"

#include "sites/browser_script/overrides/contracts.h"
#include "sites/common/results.h"
#include "util/log.h"

namespace vemra::browser_script {
namespace {

// The artifact's path, or null.
Json write_artifact(const Json& value, const ActiveOverride& record, const ToolContext& context) {
  const ArtifactInfo info = {.label = fmt::format("{}_local_override", record.tool),
                             .title = fmt::format("{} result from a local browser override", record.tool),
                             .metadata = {{"site", record.site}, {"tool", record.tool}, {"local_override", true}},
                             .tool = record.tool};
  Json path;
  log_failure("failed to write a local override's artifact",
              [&] { path = (context.run_dir / context.write_json_artifact(value, info)).string(); });
  return path;
}

Json describe_builtin_attempt(const std::optional<std::string>& failure) {
  if (!failure) {
    return {{"builtin_attempt", nullptr},
            {"host_enrichment", "not_run"},
            {"note",
             "The browser override preserves JSON evidence and a run artifact, but built-in media download, OCR, ASR, "
             "and cross-run history hooks are not available."}};
  }
  const Json attempt = {{"status", "repairable_failure"},
                        {"summary", *failure},
                        {"side_effects",
                         "The failed built-in attempt may already have changed the tab, written partial "
                         "artifacts/history, or started requested host enrichment."}};
  return {{"builtin_attempt", attempt},
          {"host_enrichment", "built_in_attempt_may_have_partially_run"},
          {"note",
           "The override result is authoritative for this call, but a preceding failed built-in revalidation attempt "
           "may have produced partial local side effects."}};
}

}  // namespace

ToolResult local_override_result(Json value, const ActiveOverride& record, const Path& script_path,
                                 const std::optional<std::string>& canary_failure, const ToolContext& context) {
  if (const auto ids = note_ids_of(value); !ids.empty()) context.processed_notes().add_search_note_ids(ids);
  Json origin = describe_override(record, script_path);
  origin["status_reason"] = record.status_reason;
  origin["artifact_path"] = write_artifact(value, record, context);
  origin.update(describe_builtin_attempt(canary_failure));
  value["_vemra_local_override"] = std::move(origin);
  return json_result(value);
}

}  // namespace vemra::browser_script
