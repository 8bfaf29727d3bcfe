#include "agent/deliverables/verdict.h"

#include <algorithm>

#include "agent/deliverables/claims.h"
#include "agent/deliverables/phrases.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view REQUEST_VERBS[] = {"create", "generate", "export",       "produce", "write",  "save",
                                              "build",  "make",     "downloadable", "生成",    "创建",   "制作",
                                              "导出",   "保存",     "写入",         "做成",    "整理成", "放到"};
constexpr std::string_view REQUEST_STOPS[] = {" from ",  " using ", " based on ", " source ", " input ",
                                              " after ", " for ",   " of ",       " about ",  "根据",
                                              "基于",    "关于",    "输入",       "从"};

// A kind that is asked for twice needs two files.
DeliverableKinds requested_kinds(std::string_view task) {
  const std::string lowered = to_ascii_lower(task);
  DeliverableKinds requested;
  for (const std::string_view verb : REQUEST_VERBS) {
    for (const size_t start : occurrences(lowered, verb)) {
      const std::string_view rest = std::string_view(lowered).substr(start + verb.size());
      const std::string_view object = before_first(before_first(rest, REQUEST_STOPS), REQUEST_VERBS);
      const DeliverableKinds named = artifact_kinds(object);
      requested.insert(requested.end(), named.begin(), named.end());
      if (named.empty() && has_file_word(object)) requested.push_back(DeliverableKind::Generic);
    }
  }
  return requested;
}

std::vector<std::string_view> published_paths(const std::vector<ArtifactRecord>& artifacts) {
  std::vector<std::string_view> paths;
  for (const ArtifactRecord& artifact : artifacts) {
    if (artifact.tool == PUBLISH_ARTIFACT_TOOL && text_at(artifact.metadata, "category") == "deliverable")
      paths.push_back(artifact.artifact_path);
  }
  return paths;
}

// Each named kind uses up a file of its own, while any file answers for `Generic`.
bool are_met(DeliverableKinds kinds, std::vector<std::string_view> unused) {
  if (unused.empty()) return kinds.empty();
  std::erase(kinds, DeliverableKind::Generic);
  // `Spreadsheet` chooses last, or it could take the one file that a narrower kind needs.
  std::ranges::partition(kinds, [](DeliverableKind kind) { return kind != DeliverableKind::Spreadsheet; });
  for (const DeliverableKind kind : kinds) {
    const auto file = std::ranges::find_if(unused, [&](std::string_view path) { return is_of_kind(path, kind); });
    if (file == unused.end()) return false;
    unused.erase(file);
  }
  return true;
}

}  // namespace

ForcedSummaryDisposition forced_summary_disposition(std::string_view task, std::string_view summary,
                                                    const std::vector<ArtifactRecord>& artifacts) {
  const std::vector<std::string_view> published = published_paths(artifacts);
  if (!are_met(claimed_artifact_kinds(summary), published)) return ForcedSummaryDisposition::Reject;
  return are_met(requested_kinds(task), published) ? ForcedSummaryDisposition::Accept
                                                   : ForcedSummaryDisposition::Partial;
}

}  // namespace vemra
