// What the three scans (`search`, `author_scan` and `get_notes`) make of their input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

namespace vemra::xhs {

inline constexpr int64_t DEFAULT_SEARCH_NOTES = 10;
inline constexpr int64_t DEFAULT_CARD_COMMENTS = 5;
inline constexpr int64_t DEFAULT_DIRECT_COMMENTS = 8;

// What a tool set turns on, whatever the model asks for.
struct ScanSwitches {
  // Downloads every note's media, and in a task's run leaves the videos to the background.
  bool background_media = false;
  bool always_ocr = false;
};

struct ScanOptions {
  // Cards only: no note is opened, and `ocr` reads the covers.
  bool preview = false;
  int64_t num_comments = 0;
  bool download_media = false;
  bool ocr = false;
  bool transcribe_audio = false;

  // OCR downloads the pictures that it reads.
  bool needs_media() const { return !preview && (ocr || download_media); }
};

// The input as the records show it, with what the switches and the other options imply.
Json effective_macro_input(Json input, ScanSwitches switches);
ScanOptions read_scan_options(const Json& input, ScanSwitches switches, int64_t default_comments);

// `num_notes`, if it is a positive integer.
std::optional<size_t> note_limit(const Json& input);

struct DirectNoteRef {
  std::string note_id;
  std::string xsec_token;
};

// The 1 to 20 locators in `notes`, trimmed. The first fault is an error.
std::vector<DirectNoteRef> direct_note_refs(const Json& input);

}  // namespace vemra::xhs
