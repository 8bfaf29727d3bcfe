/*
 * Writes the text that tells the model about a chat's earlier runs: the conversation's directory,
 * then a numbered line for each run and, where a run read any notes, a second line listing them.
 * User messages and note titles are cut to short one-line previews to keep the text small.
 */
#include <ranges>

#include "agent/conversation/conversation.h"
#include "agent/notes/note_archive.h"
#include "agent/prompt/texts.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_PREVIEW_CHARS = 60;
constexpr size_t MAX_LISTED_NOTES = 12;

std::string preview(std::string_view text) {
  // Trimmed before the cut as well, or a message that starts with a blank line would give an empty
  // preview.
  text = trim(text);
  return truncate_chars(trim(text.substr(0, text.find('\n'))), MAX_PREVIEW_CHARS);
}

std::string notes_read(const Path& run_dir) {
  const Json::array_t notes = load_notes(run_dir);
  std::vector<std::string> entries;
  for (const Json& note : notes | std::views::take(MAX_LISTED_NOTES)) {
    const std::string& id = text_at(note, "note_id");
    const std::string title = preview(text_at(note, "title"));
    if (!id.empty()) entries.push_back(title.empty() ? id : fmt::format("{} «{}»", id, title));
  }
  // With 30 notes, the first 12 are considered and the entry says "… and 18 more".
  if (notes.size() > MAX_LISTED_NOTES)
    entries.push_back(fmt::format("… and {} more in notes.json", notes.size() - MAX_LISTED_NOTES));
  return join(entries, "; ");
}

}  // namespace

std::string Conversation::context_note() const {
  std::vector<std::string> lines = {
      fmt::format("This is an ongoing chat conversation (conversation dir: {}). Earlier runs have their full records "
                  "in these run dirs:",
                  dir)};
  size_t number = 0;
  for (const Run& run : runs) {
    lines.push_back(fmt::format("  {}. {} [{}] — {}", ++number, run.run_dir, run.status, preview(run.user)));
    if (const std::string notes = notes_read(run.run_dir); !notes.empty()) lines.push_back("     notes read: " + notes);
  }
  if (!runs.empty()) lines.push_back(prompt_text("earlier_runs"));
  return join(lines, "\n");
}

}  // namespace vemra
