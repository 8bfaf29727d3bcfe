#include "agent/records/report.h"

#include <ranges>

#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_SCREENSHOTS = 12;

bool is_screenshot(const ArtifactRecord& artifact) {
  return equals_ignoring_ascii_case(artifact.kind, "image") && text_at(artifact.metadata, "category") == "screenshot";
}

std::string screenshot_entry(const ArtifactRecord& screenshot) {
  const std::string& name = is_blank(screenshot.title) ? screenshot.label : screenshot.title;
  const std::string alternative = name.empty() ? "screenshot" : replace_all(replace_all(name, "[", "("), "]", ")");
  return fmt::format("- {}\n  ![{}]({})\n", name, alternative, screenshot.artifact_path);
}

}  // namespace

std::string report_with_artifacts(std::string_view answer, const std::vector<ArtifactRecord>& artifacts) {
  std::string entries;
  for (const ArtifactRecord& screenshot :
       artifacts | std::views::filter(is_screenshot) | std::views::take(MAX_SCREENSHOTS))
    entries += screenshot_entry(screenshot);
  return entries.empty() ? std::string(answer) : fmt::format("{}\n\n## Artifacts\n{}", trim_end(answer), entries);
}

}  // namespace vemra
