/*
 * Decides where media files go below the media directory, and writes them there. Labels and file
 * names are first reduced to letters, digits and a few marks, and `label_folder` creates the
 * folder, so a returned path can be written to at once. Files named by content use the MD5 of
 * their bytes, so saving the same bytes again under one label and suffix gives the same path.
 */
#include "media/files.h"

#include "formats/image.h"
#include "util/digest.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

// A file name holds 255 bytes, and that of a saved file adds two digests and a suffix to its label.
constexpr size_t MAX_LABEL_BYTES = 200;
// A cut label takes up to 200 + 1 + 10 bytes, and the content digest adds 1 + 10. That makes 222
// and leaves 33 of the 255 for the suffix.
constexpr size_t DIGEST_DIGITS = 10;
constexpr size_t MAX_SUFFIX_CHARS = 8;

template <typename Keep>
std::string underscore_unless(std::string_view text, Keep keep) {
  // Works on characters rather than bytes, so a character of several bytes becomes one underscore.
  std::u32string characters = decode_utf8(text);
  std::ranges::replace_if(characters, std::not_fn(keep), U'_');
  return encode_utf8(characters);
}

std::string_view last_component(std::string_view path) {
  path = trim_end(path, "/");
  // Without a slash `rfind` gives `npos`, and adding 1 wraps it to 0, so the whole text is
  // returned.
  return path.substr(path.rfind('/') + 1);
}

Path label_folder(const Path& media_dir, std::string_view label) {
  Path folder = media_dir / sanitize_label(label);
  make_directories(folder);
  return folder;
}

}  // namespace

std::string sanitize_label(std::string_view label) {
  // Slashes and dots become underscores too, so "a/../b" turns into "a____b" and remains a single
  // folder.
  const std::string mapped = underscore_unless(label, [](char32_t c) { return is_alphanumeric(c) || c == '-'; });
  const std::string_view name = trim(mapped, "_");
  if (name.empty()) return "media";
  if (name.size() <= MAX_LABEL_BYTES) return std::string(name);
  // The digest covers the whole name, which keeps labels apart that differ only after the first
  // 200 bytes.
  return fmt::format("{}_{}", first_bytes(name, MAX_LABEL_BYTES), md5_hex(name).substr(0, DIGEST_DIGITS));
}

std::string sanitize_filename(std::string_view name) {
  const std::string mapped = underscore_unless(
      last_component(name), [](char32_t c) { return is_ascii_alphanumeric(c) || c == '-' || c == '.'; });
  // Trimming the dots turns ".." into nothing, and so into "asset.bin", and keeps a name from
  // starting with a dot.
  return non_blank(trim(mapped, "._-")).value_or("asset.bin");
}

Path named_file_path(const Path& media_dir, std::string_view label, std::string_view file_name) {
  return label_folder(media_dir, label) / sanitize_filename(file_name);
}

Path content_file_path(const Path& media_dir, std::string_view label, std::string_view md5, std::string_view suffix) {
  const Path folder = label_folder(media_dir, label);
  // Uses the folder's name, which is the sanitized label: "My Cat" with a digest of
  // "0123456789ab..." and ".jpg" gives "My_Cat_0123456789.jpg".
  return folder /
         fmt::format("{}_{}{}", folder.filename(), md5.substr(0, DIGEST_DIGITS), is_blank(suffix) ? ".bin" : suffix);
}

Path save_bytes(const Path& media_dir, std::string_view label, std::string_view bytes, std::string_view suffix) {
  Path path = content_file_path(media_dir, label, md5_hex(bytes), suffix);
  write_file(path, bytes);
  return path;
}

std::string url_suffix(std::string_view url, std::string_view fallback) {
  // The query is cut off first: "a/b.JPG?v=1.2" gives ".jpg", where the uncut text would give
  // ".2". The limit of 8 characters includes the dot.
  const std::string extension = Path(last_component(url.substr(0, url.find('?')))).extension();
  return extension.empty() || count_chars(extension) > MAX_SUFFIX_CHARS ? std::string(fallback)
                                                                        : to_ascii_lower(extension);
}

std::string_view detect_media_type(std::string_view bytes) {
  switch (image_format(bytes)) {
    case ImageFormat::Jpeg:
      return "image/jpeg";
    case ImageFormat::Png:
      return "image/png";
    case ImageFormat::WebP:
      return "image/webp";
    default:
      return "application/octet-stream";
  }
}

}  // namespace vemra
