/*
 * Holds the note history in memory and mirrors it to one JSON file. A change takes `changing_`,
 * alters a copy of the entry, and hands it to `put`, which prints it and swaps in a new shared
 * entry; `save` then rewrites the file from the printed texts. Lookups take only `reading_`, so
 * they see an entry either before or after a change. Where both locks are needed, `changing_` is
 * taken first.
 */
#include "sites/xhs/history/history_store.h"

#include <algorithm>

#include "config/paths.h"
#include "util/json_file.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// A missing "notes" passes as an empty history, but a single entry without a text "note_id"
// rejects the whole file.
bool is_history_file(const Json& stored) {
  const Json& notes = member(stored, "notes");
  const auto has_id = [](const Json& entry) { return member(entry, "note_id").is_string(); };
  return stored.is_object() &&
         (!stored.contains("notes") || (notes.is_object() && std::all_of(notes.begin(), notes.end(), has_id)));
}

// As a member of "notes", two levels deep. A line break inside a JSON string is escaped, so each one here ends a line.
std::string print_entry(const std::string& note_id, const HistoryEntry& entry) {
  // Begins with the line break, so that `write_entries` can put a comma right after the entry
  // before.
  return fmt::format("\n    {}: {}", to_json_text(Json(note_id)),
                     replace_all(to_pretty_json(stored_form(entry)), "\n", "\n    "));
}

// In pieces, because gathering a long history in one string takes many times as long as writing it.
void write_entries(const Path& path, const std::map<std::string, std::string>& printed) {
  constexpr size_t PIECE_BYTES = 64 * 1024;
  AtomicFile file(path);
  std::string piece = "{\n  \"notes\": {";
  std::string_view separator;
  for (const auto& [note_id, entry] : printed) {
    // The first entry gets the empty separator and each later one a comma, so no comma trails.
    piece.append(std::exchange(separator, ",")).append(entry);
    if (piece.size() < PIECE_BYTES) continue;
    file.write(piece);
    piece.clear();
  }
  // Also closes an empty history correctly. The commit comes after the last piece, so a write that
  // throws never reaches it.
  file.write(piece + "\n  }\n}");
  file.commit();
}

}  // namespace

Path XhsHistoryStore::default_path() {
  return vemra_home_dir() / "xhs/history.json";
}

XhsHistoryStore& XhsHistoryStore::open_default() {
  static std::mutex mutex;
  static std::map<Path, XhsHistoryStore> stores;
  const Path file = default_path();
  const std::lock_guard lock(mutex);
  // The store is built, and its file loaded, only for a new path and under the lock, so two
  // threads cannot load the same file twice. A map keeps its elements in place, so the reference
  // stays valid as others are added.
  return stores.try_emplace(file, file).first->second;
}

XhsHistoryStore::XhsHistoryStore(Path file) : file_(std::move(file)) {
  file_was_read_ = log_failure("failed to read the note history", [&] { load(); });
}

std::optional<HistoryEntry> XhsHistoryStore::get(std::string_view note_id) const {
  const auto entry = find(note_id);
  return entry ? std::optional(*entry) : std::nullopt;
}

bool XhsHistoryStore::has_cached_entity(std::string_view note_id) const {
  const auto entry = find(note_id);
  return entry && entry->entity;
}

// Runs without a lock, since the check may look at files on disk. The shared pointer keeps the
// entry alive meanwhile.
bool XhsHistoryStore::is_satisfied_by(std::string_view note_id, const ReadRequest& request) const {
  const auto entry = find(note_id);
  return entry && entry->satisfies(request);
}

HistorySnapshot XhsHistoryStore::snapshot() const {
  const std::lock_guard lock(reading_);
  return entries_;
}

void XhsHistoryStore::annotate_cards(Json& cards) const {
  const std::lock_guard lock(reading_);
  annotate_cards_from(entries_, cards);
}

void XhsHistoryStore::record(const Json& entity, std::string_view level, bool include_media) {
  const auto note_id = non_blank_at(entity, "note_id");
  if (!note_id) return;
  // Held from the lookup on: two threads recording the same note would otherwise start from the
  // same entry, and one read would be lost.
  const std::lock_guard lock(changing_);
  HistoryEntry entry = get(*note_id).value_or(HistoryEntry{});
  entry.note_id = *note_id;
  entry.add_read(entity, level, include_media);
  put(*note_id, std::move(entry));
  save();
}

size_t XhsHistoryStore::scrub_media_under(std::span<const Path> directories) {
  const std::lock_guard lock(changing_);
  size_t changed = 0;
  // Walks a snapshot, because `put` replaces entries on the way. The file is written once at the
  // end, not per note.
  for (const auto& [note_id, current] : snapshot()) {
    HistoryEntry entry = *current;
    if (!entry.forget_media_under(directories)) continue;
    put(note_id, std::move(entry));
    ++changed;
  }
  if (changed > 0) save();
  return changed;
}

void XhsHistoryStore::load() {
  auto stored = read_json_or_keep_aside(file_, is_history_file);
  if (!stored) return;
  // A missing "notes" becomes null here, over which the loop makes no turns. The key, not the
  // entry's own "note_id", decides where it is filed.
  for (const auto& [note_id, entry] : (*stored)["notes"].items()) put(note_id, parse_history_entry(std::move(entry)));
}

std::shared_ptr<const HistoryEntry> XhsHistoryStore::find(std::string_view note_id) const {
  const std::lock_guard lock(reading_);
  const auto found = entries_.find(trim(note_id));
  return found == entries_.end() ? nullptr : found->second;
}

// Callers hold `changing_`, which guards `printed_`; only the constructor's load does without.
// Printing is done before `reading_` is taken, to keep that lock short.
void XhsHistoryStore::put(std::string note_id, HistoryEntry entry) {
  printed_[note_id] = print_entry(note_id, entry);
  auto shared = std::make_shared<const HistoryEntry>(std::move(entry));
  const std::lock_guard lock(reading_);
  entries_[std::move(note_id)] = std::move(shared);
}

void XhsHistoryStore::save() {
  log_failure("failed to save the note history", [&] {
    // If keeping the old file aside throws, the flag stays false and nothing is overwritten. Once
    // it is set, later saves replace the file directly.
    if (!file_was_read_ && fs::exists(file_)) keep_aside(file_);
    file_was_read_ = true;
    write_entries(file_, printed_);
  });
}

void annotate_cards_from(const HistorySnapshot& history, Json& cards) {
  if (!cards.is_array()) return;
  for (Json& card : cards) {
    const auto found = history.find(trim(text_at(card, "note_id")));
    // `update` would throw on a card that is not an object. Fields other than the three below stay
    // as they are.
    if (found == history.end() || !card.is_object()) continue;
    const HistoryEntry& entry = *found->second;
    card.update(
        {{"already_analyzed", true}, {"history_level", entry.level}, {"history_include_media", entry.include_media}});
  }
}

}  // namespace vemra::xhs
