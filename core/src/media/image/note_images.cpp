/*
 * Fetches a note's images and writes what became of each into its JSON record: a local path, text,
 * a description or an error. `NoteImage` carries the record and the bytes from step to step.
 * `download_images` only fetches and saves, and returns a record for each one given.
 * `enrich_images` also drops empty and repeated pictures, reads their text and has them described
 * in groups. A failed download, save, reading or description is noted in the record, and the other
 * images go on.
 */
#include "async/parallel.h"
#include "media/downloads.h"
#include "media/files.h"
#include "media/processor.h"
#include "media/records.h"
#include "util/digest.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

// Four pictures fill a grid of two rows and two columns.
constexpr size_t IMAGES_PER_REQUEST = 4;
constexpr size_t MAX_PARALLEL_REQUESTS = 4;

struct NoteImage {
  Json record;
  std::string bytes;
  bool download_failed = false;

  // False for an image without bytes, so the later steps pass over failed downloads. A record that
  // already has the key is not worked on again.
  bool lacks(std::string_view key) const { return !bytes.empty() && !record.contains(key); }
};

NoteImage fetch(const MediaProcessor& media, const Json& record, std::string_view referer) {
  NoteImage image{.record = record};
  // Tells a download that threw from one that gave no bytes. `bytes` is empty in both cases, but
  // only the first has its error in the record by now.
  image.download_failed = !record_failure(image.record, "download_error",
                                          [&] { image.bytes = media.download_bytes(text_at(record, "url"), referer); });
  return image;
}

void save(const MediaProcessor& media, NoteImage& image, std::string_view label) {
  const std::string suffix = url_suffix(trim(text_at(image.record, "url")), ".jpg");
  record_failure(image.record, "save_error", [&] {
    insert_path(image.record, "local_path", save_bytes(media.media_dir(), label, image.bytes, suffix));
  });
}

std::vector<NoteImage> fetch_all(const MediaProcessor& media, const Json::array_t& records, std::string_view referer) {
  const StageTimer timer(media.timing(), "image_download_batch");
  return parallel_map(records, records.size(), [&](const Json& record) { return fetch(media, record, referer); });
}

std::vector<NoteImage> without_empty_and_repeated(std::vector<NoteImage> images) {
  std::vector<NoteImage> kept;
  std::set<std::string> digests;
  for (NoteImage& image : images) {
    // Empty bytes are not hashed, and of equal pictures the first is kept. From A, A, an empty one
    // and a failed one, A and the failed one remain, the latter so that its error is still
    // reported.
    const bool is_new = !image.bytes.empty() && digests.insert(md5_hex(image.bytes)).second;
    if (is_new || image.download_failed) kept.push_back(std::move(image));
  }
  return kept;
}

void read_text(const MediaProcessor& media, NoteImage& image) {
  record_failure(image.record, "ocr_error", [&] {
    const std::string text = media.ocr_image(image.bytes);
    // Blank text sets no key, so `lacks("ocr_text")` stays true for this record.
    if (!is_blank(text)) insert_value(image.record, "ocr_text", text);
  });
}

void describe_group(const MediaProcessor& media, const std::vector<NoteImage*>& group) {
  std::vector<std::string_view> pictures;
  // These views point into the images' own bytes, which must stay unchanged until the request is
  // done.
  for (const NoteImage* image : group) pictures.push_back(image->bytes);
  try {
    const std::vector<std::string> descriptions = media.describe_image_batch(pictures);
    for (size_t index = 0; index < group.size(); ++index) {
      // Descriptions come back in the order of the pictures, so one index serves both. A blank one
      // leaves the key out.
      if (!is_blank(descriptions[index])) insert_value(group[index]->record, "vision_description", descriptions[index]);
    }
  } catch (const std::exception& failure) {
    // The group shares one request, so its failure is noted on every image in it.
    for (NoteImage* image : group) insert_value(image->record, "vision_error", failure.what());
  }
}

void describe_all(const MediaProcessor& media, std::vector<NoteImage>& images) {
  std::vector<std::vector<NoteImage*>> groups;
  for (NoteImage& image : images) {
    if (!image.lacks("vision_description")) continue;
    // A new group starts when there is none yet or the last is full: six images without a
    // description give groups of 4 and 2.
    if (groups.empty() || groups.back().size() == IMAGES_PER_REQUEST) groups.emplace_back();
    // Points into `images`, so that vector must not grow or shrink before `parallel_for` returns.
    groups.back().push_back(&image);
  }
  // An image belongs to one group only, so parallel tasks do not write to the same record.
  parallel_for(groups.size(), MAX_PARALLEL_REQUESTS, [&](size_t index) { describe_group(media, groups[index]); });
}

}  // namespace

Json::array_t MediaProcessor::download_images(Json::array_t images, std::string_view label,
                                              std::string_view referer) const {
  if (images.empty()) return images;
  std::vector<NoteImage> downloaded;
  {
    // The enclosing block ends the timer before the files are saved, so the stage measures the
    // downloads alone.
    const StageTimer timer(*timing_, "image_download_batch");
    downloaded = windowed_map(images, MAX_PARALLEL_DOWNLOADS, [&](const Json& record) {
      const Instant start = Clock::now();
      NoteImage image = fetch(*this, record, referer);
      insert_value(image.record, "download_ms", millis_since(start));
      return image;
    });
  }
  for (size_t index = 0; index < images.size(); ++index) {
    NoteImage& image = downloaded[index];
    if (!image.bytes.empty()) {
      save(*this, image, label);
    } else if (!image.download_failed) {
      // No bytes and no exception: either the record had no address, or the reply to it was empty.
      insert_value(image.record, "download_error",
                   is_blank(text_at(images[index], "url")) ? "image URL is empty" : NO_BYTES);
    }
    // Written back to the same index, so the result matches the given list in length and order.
    images[index] = std::move(image.record);
  }
  return images;
}

Json::array_t MediaProcessor::enrich_images(Json::array_t images, std::string_view label, std::string_view referer,
                                            bool describe) const {
  if (images.empty()) return images;
  std::vector<NoteImage> kept = without_empty_and_repeated(fetch_all(*this, images, referer));
  for (NoteImage& image : kept) {
    // Comes before the reading and describing, which work on the bytes in memory and so go on even
    // if saving failed.
    if (!image.bytes.empty()) save(*this, image, label);
  }

  const StageTimer timer(*timing_, "image_enrich_batch");
  for (NoteImage& image : kept) {
    if (options_.ocr_enabled && image.lacks("ocr_text")) read_text(*this, image);
  }
  if (describe && options_.vision_enabled) describe_all(*this, kept);

  // Rebuilt from the kept images, so the result can be shorter than the list that was given.
  images.clear();
  for (NoteImage& image : kept) images.push_back(std::move(image.record));
  return images;
}

}  // namespace vemra
