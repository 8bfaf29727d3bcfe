#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vemra {

// Which posts a run has met and how deeply it has read them, so that a scan does not read one twice. A depth is "deep",
// "lite" or anything else, which ranks lowest. Empty ids are ignored.
class ProcessedNotes {
 public:
  bool has_processed_note(const std::string& note_id, std::string_view depth, bool media_required) const;
  void mark_processed_note(const std::string& note_id, std::string_view depth, bool include_media);

  void add_search_note_ids(const std::vector<std::string>& note_ids);
  // Each once, in the order first seen.
  std::vector<std::string> search_note_ids() const;

 private:
  struct ProcessedNote {
    int depth_rank = 0;
    bool include_media = false;
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::string, ProcessedNote> processed_;
  std::vector<std::string> search_note_ids_;
};

}  // namespace vemra
