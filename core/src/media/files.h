// The "site_media" tree: one folder a label, and in it files named for their role or their content.
#pragma once

#include <string>
#include <string_view>

#include "util/path.h"

namespace vemra {

// Letters and digits of any script and "-". A result too long for a file name is cut, and ends in a digest.
std::string sanitize_label(std::string_view label);
// The last component, in ASCII.
std::string sanitize_filename(std::string_view name);

// "MEDIA_DIR/LABEL/FILE_NAME". The folder is created.
Path named_file_path(const Path& media_dir, std::string_view label, std::string_view file_name);
// "MEDIA_DIR/LABEL/LABEL_DIGEST.SUFFIX", from the MD5 of the content in hexadecimal. The folder is created.
Path content_file_path(const Path& media_dir, std::string_view label, std::string_view md5, std::string_view suffix);
// Writes the bytes to their `content_file_path`.
Path save_bytes(const Path& media_dir, std::string_view label, std::string_view bytes, std::string_view suffix);

// The extension of the address in lower case and with its dot, unless it has none or a long one.
std::string url_suffix(std::string_view url, std::string_view fallback);
// "image/jpeg", "image/png", "image/webp", else "application/octet-stream".
std::string_view detect_media_type(std::string_view bytes);

}  // namespace vemra
