#include "sites/common/lean_artifact.h"

#include <algorithm>
#include <optional>

#include "util/log.h"

namespace vemra {

Json publish_lean(const ToolContext& context, Json payload, ArtifactInfo artifact, const LeanCopy& lean) {
  std::optional<Path> path;
  log_failure("failed to write scan artifact",
              [&] { path = context.run_dir / context.write_json_artifact(payload, std::move(artifact)); });
  lean.make_lean(payload);
  if (path) {
    payload["artifact"] = {{"path", path->native()}, {"note", lean.note}, {"extra_note_properties", lean.trimmed}};
  }
  return payload;
}

void keep_only(Json& object, std::span<const std::string_view> keys) {
  std::erase_if(object.get_ref<Json::object_t&>(),
                [keys](const auto& field) { return std::ranges::find(keys, field.first) == keys.end(); });
}

}  // namespace vemra
