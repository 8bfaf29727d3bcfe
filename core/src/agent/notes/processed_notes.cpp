#include "agent/notes/processed_notes.h"

#include <algorithm>

#include "util/text.h"

namespace vemra {
namespace {

int depth_rank(std::string_view depth) {
  if (equals_ignoring_ascii_case(depth, "deep")) return 2;
  return equals_ignoring_ascii_case(depth, "lite") ? 1 : 0;
}

}  // namespace

bool ProcessedNotes::has_processed_note(const std::string& note_id, std::string_view depth, bool media_required) const {
  const std::lock_guard lock(mutex_);
  const auto found = processed_.find(note_id);
  if (found == processed_.end()) return false;
  return found->second.depth_rank >= depth_rank(depth) && (found->second.include_media || !media_required);
}

void ProcessedNotes::mark_processed_note(const std::string& note_id, std::string_view depth, bool include_media) {
  if (note_id.empty()) return;
  const int rank = depth_rank(depth);
  const std::lock_guard lock(mutex_);
  ProcessedNote& note = processed_[note_id];
  if (rank > note.depth_rank) note = {rank, include_media};
  if (rank == note.depth_rank) note.include_media |= include_media;
}

void ProcessedNotes::add_search_note_ids(const std::vector<std::string>& note_ids) {
  const std::lock_guard lock(mutex_);
  for (const std::string& id : note_ids) {
    if (!id.empty() && std::ranges::count(search_note_ids_, id) == 0) search_note_ids_.push_back(id);
  }
}

std::vector<std::string> ProcessedNotes::search_note_ids() const {
  const std::lock_guard lock(mutex_);
  return search_note_ids_;
}

}  // namespace vemra
