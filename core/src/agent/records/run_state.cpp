/*
 * Keeps a bounded journal of a run's steps, tool calls and artifacts, next to artifact records and
 * entity descriptions that are not capped. The note methods shorten texts and inputs and pass the
 * entry to append_event, while record_artifact also files the record and its entity. One mutex
 * guards the three containers, and the readers return copies, so a caller holds no reference into
 * guarded state.
 */
#include "agent/records/run_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "agent/history/compaction.h"

namespace vemra {
namespace {

constexpr size_t MAX_JOURNAL_ENTRIES = 80;
constexpr size_t MAX_JOURNAL_CHARS = 800;

bool describes_something(const Json& entity) {
  constexpr std::array KEYS = {"id", "entity_id", "note_id", "url", "title", "author", "content", "summary"};
  return std::ranges::any_of(KEYS, [&](const char* key) {
    const Json& value = member(entity, key);
    return !value.is_null() && value != "";
  });
}

std::string entity_key(const Json& entity, const ArtifactRecord& artifact) {
  // The first key present wins, so an entity with both a note_id and a url is filed under its
  // note_id. If that key gives no string, the artifact's path is used and the later keys are not
  // tried.
  for (const char* key : {"entity_id", "note_id", "id", "url"}) {
    if (entity.contains(key)) return string_at(entity, key).value_or(artifact.artifact_path);
  }
  return artifact.artifact_path;
}

Json describe_entity(const Json& entity, const std::string& key, const ArtifactRecord& artifact) {
  Json description = compact_value_depth(entity);
  // Set after the copy, so that they replace fields of the same name in the entity.
  description["key"] = key;
  description["artifact_path"] = artifact.artifact_path;
  if (artifact.step) description["step"] = *artifact.step;
  return description;
}

}  // namespace

void RunState::note_assistant_step(uint32_t step, std::string_view text, Json tool_calls) {
  append_event({{"type", "assistant_step"},
                {"step", step},
                {"text", truncate(text, MAX_JOURNAL_CHARS)},
                {"tool_calls", std::move(tool_calls)}});
}

void RunState::note_tool_call(uint32_t step, std::string_view tool, const Json& input) {
  append_event({{"type", "tool_call"}, {"step", step}, {"tool", tool}, {"input", compact_value_depth(input)}});
}

void RunState::note_tool_result(uint32_t step, std::string_view tool, const Json& input, std::string_view summary,
                                double seconds) {
  append_event({{"type", "tool_result"},
                {"step", step},
                {"tool", tool},
                {"input", compact_value_depth(input)},
                {"result_summary", truncate(summary, MAX_JOURNAL_CHARS)},
                {"duration_s", seconds}});
}

void RunState::record_artifact(ArtifactRecord record, const Json& entity) {
  // append_event locks the non-recursive mutex itself, so it must return before the lock below is
  // taken.
  append_event({{"type", "artifact_recorded"}, {"step", record.step}, {"path", record.artifact_path}});

  const std::lock_guard lock(mutex_);
  if (describes_something(entity)) {
    const std::string key = entity_key(entity, record);
    entities_[key] = describe_entity(entity, key, record);
  }
  // A third artifact with the label "post" gets "003_post". Nothing is erased from the map, so the
  // number is unique, and the zero padding keeps the map in recording order up to 999.
  record.key = fmt::format("{:03}_{}", artifacts_.size() + 1, record.label);
  artifacts_.emplace(record.key, record);
}

std::vector<ArtifactRecord> RunState::artifact_records() const {
  const std::lock_guard lock(mutex_);
  std::vector<ArtifactRecord> records;
  for (const auto& [key, record] : artifacts_) records.push_back(record);
  return records;
}

std::deque<Json> RunState::journal() const {
  const std::lock_guard lock(mutex_);
  return events_;
}

std::map<std::string, Json> RunState::entities() const {
  const std::lock_guard lock(mutex_);
  return entities_;
}

void RunState::append_event(Json entry) {
  const std::lock_guard lock(mutex_);
  events_.push_back(std::move(entry));
  if (events_.size() > MAX_JOURNAL_ENTRIES) events_.pop_front();
}

}  // namespace vemra
