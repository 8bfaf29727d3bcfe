/*
 * Reads one local file for the model, as text or as an inlined image. The path is made absolute,
 * checked against the roots and found to be a regular file before its extension decides how it is
 * read. A text request without offset or limit gives the beginning of the file with a note when
 * lines are left out; with either, only the lines of the window are kept while the file streams
 * past. Failures are thrown, but an image that is too large gives an ordinary text result.
 */
#include <algorithm>
#include <span>

#include "agent/local/local_tools.h"
#include "agent/prompt/texts.h"
#include "async/cancellation.h"
#include "embedded/agent_files.h"
#include "util/encoding.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr size_t MAX_TEXT_BYTES = 2 << 20;
// Measured on the file itself; base64 makes what is sent about a third larger.
constexpr size_t MAX_IMAGE_BYTES = 4 << 20;
constexpr size_t DEFAULT_LINES = 2000;

constexpr std::pair<std::string_view, std::string_view> IMAGE_TYPES[] = {{".png", "image/png"},
                                                                         {".jpg", "image/jpeg"},
                                                                         {".jpeg", "image/jpeg"},
                                                                         {".webp", "image/webp"},
                                                                         {".gif", "image/gif"}};

struct LineWindow {
  uint64_t skip = 0;
  uint64_t take = UINT64_MAX;
};

// Reading anything else could wait for ever, or never end.
void require_regular_file(const Path& path) {
  std::error_code failure;
  // This follows symbolic links, so a link is judged by its target.
  const fs::file_status status = fs::status(path, failure);
  if (failure) throw SystemError(fmt::format("cannot stat {}", path), failure.value());
  if (fs::is_directory(status)) throw Error("{} is a directory; use shell to list it", path);
  if (!fs::is_regular_file(status)) throw Error("cannot read {}: not a regular file", path);
}

ToolResult read_image(const Path& path, std::string_view media_type) {
  if (const auto size = fs::file_size(path); size > MAX_IMAGE_BYTES)
    return ToolResult::text(
        fmt::format("Image {} is {} bytes — too large to inline. Reference it by path.", path, size));
  ToolResult result = ToolResult::text(fmt::format("Image {}", path));
  result.blocks.emplace_back(ToolImage{base64_encode(read_file(path)), std::string(media_type)});
  return result;
}

// Removes up to `lines` lines from the front of `text`, counts them off, and gives what it removed.
std::string_view take_lines(std::string_view& text, uint64_t& lines) {
  // With "a\nb\nc" and two lines to take, `end` moves to 2 and then 4, so "a\nb\n" is returned and
  // "c" stays in `text`. A line without its line feed is taken but not counted, because the next
  // piece may hold the rest of it.
  size_t end = 0;
  while (lines > 0 && end < text.size()) {
    const size_t line_feed = text.find('\n', end);
    end = line_feed == text.npos ? text.size() : line_feed + 1;
    if (line_feed != text.npos) --lines;
  }
  return std::exchange(text, text.substr(end)).substr(0, end);
}

// Holds no more of the file than the window.
std::string read_text(const Path& path, LineWindow window) {
  std::string text;
  try {
    read_file_in_pieces(path, [&](std::string_view piece) {
      throw_if_cancelled();
      // Both counts live in `window` and run down from piece to piece. Skipping comes first and
      // shortens `piece`, so the second call sees only what follows the skipped lines.
      take_lines(piece, window.skip);
      text += take_lines(piece, window.take);
      // The size is tested after the append, so an oversized text ends up above the limit, which
      // is how the check after the loop recognizes it.
      return window.take > 0 && text.size() <= MAX_TEXT_BYTES;
    });
  } catch (const SystemError& failure) {
    throw SystemError(fmt::format("cannot read {}", path), failure.code());
  }
  if (text.size() > MAX_TEXT_BYTES)
    throw Error("{} is {} bytes — too large to read; use offset/limit", path, fs::file_size(path));
  // Checked on the assembled text, because a piece may end inside a character. The window cuts
  // only after line feeds, which are never part of a longer UTF-8 character.
  if (!is_valid_utf8(text)) throw Error("cannot read {}: not valid UTF-8", path);
  return text;
}

std::string read_whole_text(const Path& path) {
  // The whole file is needed to give the total number of lines, so the byte limit applies to all
  // of it and not just to the lines that are returned.
  std::string text = read_text(path, {});
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() <= DEFAULT_LINES) return text;
  return fmt::format("{}\n\n[truncated at {} of {} lines; use offset/limit for more]",
                     join(std::span(lines).first(DEFAULT_LINES), "\n"), DEFAULT_LINES, lines.size());
}

ToolResult read_local_file(const AllowedRoots& roots, const Json& input, const ToolContext& context) {
  const auto given = string_at(input, "path");
  if (!given) throw Error("read_file requires a `path`");
  const Path path = absolutize(trim(*given), working_directory(context));
  if (!within_roots(path, roots))
    throw Error("{} is outside {} — this tool is confined to those directories", path, join(roots, ", "));
  require_regular_file(path);

  for (const auto& [extension, media_type] : IMAGE_TYPES) {
    if (equals_ignoring_ascii_case(path.extension().native(), extension)) return read_image(path, media_type);
  }
  const auto offset = unsigned_at(input, "offset");
  const auto limit = unsigned_at(input, "limit");
  if (!offset && !limit) return ToolResult::text(read_whole_text(path));

  const LineWindow window{.skip = std::max<uint64_t>(offset.value_or(1), 1) - 1, .take = limit.value_or(DEFAULT_LINES)};
  return ToolResult::text(join(split_lines(read_text(path, window)), "\n"));
}

}  // namespace

Tool read_file_tool(const AllowedRoots& roots) {
  Tool tool = make_tool(embedded::AGENT_FILES.at("local/read_file.json"), std::bind_front(read_local_file, roots));
  if (!roots.empty()) tool.description = prompt_text("read_file_confined");
  return tool;
}

}  // namespace vemra
