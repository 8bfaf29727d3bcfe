/*
 * Turns a listed artifact into what the page shows. The extension and the listed size choose a
 * kind, the file is opened and read under that kind's limit, and the bytes are then handled by
 * content: a workbook becomes JSON, an image must match its extension and stay within a pixel
 * limit, text must be valid UTF-8, and a PDF goes out as read. A refusal at any step is thrown, so
 * the caller gets either a whole preview or none.
 */
#include "artifacts/preview/preview.h"

#include "artifacts/files/file_content.h"
#include "artifacts/preview/spreadsheet_preview.h"
#include "formats/bmp.h"
#include "formats/image.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t MAX_MEGAPIXELS = 24;

template <ImageFormat format>
bool has_format(std::string_view bytes) {
  return image_format(bytes) == format;
}

struct ImageType {
  std::string_view extension;
  bool (*matches)(std::string_view bytes);
  // Serves the formats that name no reader of their own, here all but bmp.
  std::optional<ImageSize> (*read_size)(std::string_view bytes) = read_image_size;
};

constexpr ImageType IMAGE_TYPES[] = {
    {"png", has_format<ImageFormat::Png>},   {"jpg", has_format<ImageFormat::Jpeg>},
    {"jpeg", has_format<ImageFormat::Jpeg>}, {"gif", has_format<ImageFormat::Gif>},
    {"webp", has_format<ImageFormat::WebP>}, {"bmp", is_bmp, read_bmp_size},
};

void validate_image(const Path& path, std::string_view bytes) {
  const auto type = std::ranges::find(IMAGE_TYPES, extension_of(path), &ImageType::extension);
  if (type == std::end(IMAGE_TYPES)) throw Error("unsupported image preview format");
  if (!type->matches(bytes)) throw Error("image contents do not match the file extension: {}", path);
  const auto size = type->read_size(bytes);
  if (!size) throw Error("could not read image dimensions: the header is damaged");
  // Exactly 24,000,000 pixels still pass.
  if (size->pixels() > MAX_MEGAPIXELS * 1'000'000)
    throw Error("image exceeds the {} megapixel preview limit", MAX_MEGAPIXELS);
}

// The file may have grown since it was listed.
std::string read_within_limit(const Descriptor& file, const PreviewKind& kind) {
  // Asks for one byte more than allowed, so that an overlong file shows itself without being read
  // whole: for a limit of 4 MiB, 4,194,305 bytes.
  std::string bytes =
      with_context("could not read artifact preview", [&] { return read_range(file, 0, kind.limit_bytes() + 1); });
  if (bytes.size() > kind.limit_bytes()) throw Error("artifact exceeds the {} MB preview limit", kind.limit_mib);
  return bytes;
}

}  // namespace

std::string artifact_preview(const AgentArtifact& artifact) {
  using enum PreviewKind::Content;
  const PreviewKind* kind = artifact.preview_kind();
  if (!kind) throw Error("artifact type is not previewable");

  std::string bytes = read_within_limit(open_artifact_source(artifact), *kind);
  if (kind->content == Workbook) return spreadsheet_preview(bytes);
  if (kind->content == Image) validate_image(artifact.path, bytes);
  if (kind->content == Text && !is_valid_utf8(bytes)) throw Error("artifact is not valid UTF-8: {}", artifact.path);
  return bytes;
}

}  // namespace vemra
