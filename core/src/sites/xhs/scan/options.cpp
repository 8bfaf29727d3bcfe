/*
 * Turns a tool's raw input into scan options, a note limit and direct references.
 * read_scan_options works on the result of effective_macro_input, so the options and the input
 * shown in the records follow the same rules.
 */
#include "sites/xhs/scan/options.h"

#include <algorithm>

#include "sites/common/arguments.h"
#include "util/error.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_DIRECT_NOTES = 20;

// The error names the place, such as "notes[2].xsec_token is required" for the third item.
std::string locator_field(const Json& notes, size_t index, std::string_view key) {
  auto text = non_blank_at(notes[index], key);
  if (!text) throw Error("notes[{}].{} is required", index, key);
  return std::move(*text);
}

}  // namespace

Json effective_macro_input(Json input, ScanSwitches switches) {
  if (!input.is_object()) input = Json::object();
  if (switches.always_ocr) input["ocr"] = true;
  // Preview wins over the switches and the input: nothing is downloaded or transcribed, though
  // `ocr` stays. Otherwise transcription implies the download, since it needs the file.
  if (is_true_at(input, "preview")) {
    input.erase("download_media");
    input.erase("transcribe_audio");
  } else if (switches.background_media || is_true_at(input, "transcribe_audio")) {
    input["download_media"] = true;
  }
  return input;
}

ScanOptions read_scan_options(const Json& input, ScanSwitches switches, int64_t default_comments) {
  const Json effective = effective_macro_input(input, switches);
  const bool preview = is_true_at(effective, "preview");
  // Negative counts become 0, and a preview ignores the count altogether.
  return {.preview = preview,
          .num_comments = preview ? 0 : std::max<int64_t>(get_i64(effective, "num_comments", default_comments), 0),
          .download_media = is_true_at(effective, "download_media"),
          .ocr = is_true_at(effective, "ocr"),
          .transcribe_audio = is_true_at(effective, "transcribe_audio")};
}

std::optional<size_t> note_limit(const Json& input) {
  const int64_t count = get_i64(input, "num_notes", 0);
  // Checked before the conversion, as a negative number would become a huge size_t.
  return count > 0 ? std::optional<size_t>(count) : std::nullopt;
}

std::vector<DirectNoteRef> direct_note_refs(const Json& input) {
  const Json& notes = member(input, "notes");
  if (!notes.is_array()) throw Error("notes must be an array");
  if (notes.empty()) throw Error("notes must contain at least one item");
  if (notes.size() > MAX_DIRECT_NOTES) throw Error("notes accepts at most {} items per call", MAX_DIRECT_NOTES);

  std::vector<DirectNoteRef> references;
  for (size_t index = 0; index < notes.size(); ++index) {
    references.push_back({locator_field(notes, index, "note_id"), locator_field(notes, index, "xsec_token")});
  }
  return references;
}

}  // namespace vemra::xhs
