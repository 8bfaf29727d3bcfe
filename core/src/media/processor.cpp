/*
 * Holds the media folder and options that downloads and text recognition share, and creates the
 * folder as soon as a processor is built.
 */
#include "media/processor.h"

#include "media/downloads.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {

MediaProcessor::MediaProcessor(Path media_dir, MediaOptions options)
    : media_dir_(std::move(media_dir)), options_(std::move(options)) {
  // Uses the member, as the parameter has been moved from.
  make_directories(media_dir_);
}

MediaProcessor MediaProcessor::for_run_dir(const Path& directory, MediaOptions options) {
  return MediaProcessor(directory / "site_media", std::move(options));
}

std::string MediaProcessor::download_bytes(std::string_view url, std::string_view referer) const {
  // A blank URL gives empty bytes without a request, which download_covers relies on for cards
  // without a cover.
  return is_blank(url) ? "" : download_to_memory(*this, {url, referer, options_.download_timeout});
}

}  // namespace vemra
