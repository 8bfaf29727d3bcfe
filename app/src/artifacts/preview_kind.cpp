/*
 * Maps a file's extension to the kind of preview it gets, and so to the size limit and the checks
 * that go with that kind.
 */
#include "artifacts/preview_kind.h"

#include "artifacts/files/file_content.h"
#include "util/text.h"

namespace vemra {
namespace {

using enum PreviewKind::Content;

constexpr PreviewKind PREVIEW_KINDS[] = {
    {"text", Text, 4,
     "txt log json jsonl yaml yml toml xml html htm css js mjs cjs ts tsx jsx py rs go kt java swift sh zsh fish ps1 "
     "sql"},
    {"markdown", Text, 4, "md markdown"},
    {"csv", Text, 4, "csv tsv"},
    {"pdf", Pdf, 24, "pdf"},
    {"image", Image, 24, "png jpg jpeg gif bmp webp"},
    {"spreadsheet", Workbook, 12, "xlsx xlsm"},
};

}  // namespace

const PreviewKind* artifact_preview_kind(const Path& path, uint64_t size_bytes) {
  const std::string extension = extension_of(path);
  for (const PreviewKind& kind : PREVIEW_KINDS) {
    // Compares whole words, so `js` does not match within `json`. The first kind that lists the
    // extension decides, and a file exactly at its limit is still accepted.
    if (std::ranges::count(split(kind.extensions, " "), extension) > 0)
      return size_bytes <= kind.limit_bytes() ? &kind : nullptr;
  }
  return nullptr;
}

}  // namespace vemra
