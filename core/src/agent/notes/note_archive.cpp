#include "agent/notes/note_archive.h"

#include "util/json_file.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr std::string_view NOTES_FILE = "notes.json";

// Empty when there is a file and it cannot be used.
std::optional<Json::array_t> read_records(const Path& path) {
  Json stored;
  const bool parsed = log_failure(fmt::format("failed to parse notes.json; ignoring {}", path),
                                  [&] { stored = parse_json(read_file_if_exists(path).value_or("[]")); });
  if (!parsed) return std::nullopt;
  if (!stored.is_structured()) {
    log_warning("notes.json is not an object map or array; ignoring path={}", path);
    return std::nullopt;
  }
  return Json::array_t(std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
}

std::optional<std::string> stored_note_id(const Json& record) {
  for (const char* key : {"note_id", "id", "url"}) {
    if (record.contains(key)) return non_blank_at(record, key);
  }
  return std::nullopt;
}

}  // namespace

Json::array_t load_notes(const Path& run_dir) {
  return read_records(run_dir / NOTES_FILE).value_or(Json::array_t());
}

// The caller may change what it finds, so the record is printed again at the next write.
Json* NoteRecords::find(const std::string& note_id) {
  const auto found = positions_.find(note_id);
  if (found == positions_.end()) return nullptr;
  if (found->second < printed_.size()) printed_[found->second].clear();
  return &records_[found->second];
}

void NoteRecords::put(const std::string& note_id, Json record) {
  if (note_id.empty()) return;
  const size_t position = positions_.try_emplace(note_id, records_.size()).first->second;
  records_[position] = std::move(record);
  if (position < printed_.size()) printed_[position].clear();
}

const Json* NoteRecords::look_up(const std::string& note_id) const {
  const auto found = positions_.find(note_id);
  return found == positions_.end() ? nullptr : &records_[found->second];
}

// Printing the whole archive for each change of a few records was most of the cost of archiving a page of results.
std::string NoteRecords::text() {
  if (records_.empty()) return "[]";
  printed_.resize(records_.size());
  std::string text = "[";
  for (size_t position = 0; position < records_.size(); ++position) {
    std::string& printed = printed_[position];
    // A printed string holds no line break of its own, so this indents the record by one level.
    if (printed.empty()) printed = replace_all(to_pretty_json(records_[position]), "\n", "\n  ");
    text += position == 0 ? "\n  " : ",\n  ";
    text += printed;
  }
  return text + "\n]";
}

NoteArchive::NoteArchive(const Path& run_dir) : path_(run_dir / NOTES_FILE) {
  auto stored = read_records(path_);
  damaged_ = !stored;
  if (damaged_) return;

  // A record without a usable id cannot be reached, but keeps its place in every later write.
  notes_.records_ = std::move(*stored);
  for (size_t position = 0; position < notes_.records_.size(); ++position) {
    if (const auto id = stored_note_id(notes_.records_[position])) notes_.positions_.try_emplace(*id, position);
  }
}

void NoteArchive::record_note(const std::string& note_id, Json record) {
  if (!note_id.empty()) edit([&](NoteRecords& notes) { notes.put(note_id, std::move(record)); });
}

bool NoteArchive::update_recorded_note(const std::string& note_id, const std::function<void(Json&)>& change) {
  const std::lock_guard lock(mutex_);
  Json* record = notes_.find(note_id);
  if (!record) return false;
  change(*record);
  return log_failure("failed to persist updated note archive for " + note_id, [this] { write(); });
}

bool NoteArchive::edit(const std::function<void(NoteRecords&)>& changes) {
  const std::lock_guard lock(mutex_);
  changes(notes_);
  return log_failure("failed to persist note archive", [this] { write(); });
}

Json NoteArchive::recorded_note(const std::string& note_id) {
  const std::lock_guard lock(mutex_);
  const Json* record = notes_.look_up(note_id);
  return record ? *record : Json();
}

void NoteArchive::write() {
  if (damaged_ && fs::exists(path_)) keep_aside(path_);
  damaged_ = false;

  for (const auto& [note_id, position] : notes_.positions_) {
    Json& record = notes_.records_[position];
    if (record.is_object() && !record.contains("note_id")) notes_.find(note_id)->emplace("note_id", note_id);
  }
  write_file(path_, notes_.text());
}

}  // namespace vemra
