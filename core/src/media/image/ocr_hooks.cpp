/*
 * Adds the text recognised in pictures to JSON records, both for covers downloaded into memory and
 * for pictures already saved on disk. Either path loads the bytes, skips pictures whose load came
 * back empty, passes the rest to ocr_images_bytes and writes the outcome through store, with an
 * OcrKeys naming the fields. The durations returned cover prediction alone, not loading. ocr_image
 * stands apart: it touches no record and throws where the others store an error.
 */
#include "async/parallel.h"
#include "media/downloads.h"
#include "media/ocr.h"
#include "media/processor.h"
#include "media/records.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

struct OcrKeys {
  std::string_view path;
  std::string_view text;
  std::string_view error;
};

constexpr OcrKeys IMAGE_KEYS{"local_path", "ocr_text", "ocr_error"};
constexpr OcrKeys POSTER_KEYS{"poster_local_path", "poster_ocr", "poster_ocr_error"};

void store(Json& record, const OcrResult& result, const OcrKeys& keys) {
  // An error takes precedence over text. Blank text without an error writes nothing, so
  // read_saved_files will still see the record as unread next time.
  if (result.error) {
    insert_value(record, keys.error, *result.error);
  } else if (!is_blank(result.text)) {
    insert_value(record, keys.text, result.text);
  }
}

// A picture that cannot be had leaves no trace in its record.
template <typename Load>
std::string bytes_or_none(Load&& load) {
  try {
    return load();
  } catch (const std::exception&) {
    return "";
  }
}

Duration read_saved_files(const MediaProcessor& media, std::span<Json> records, const OcrKeys& keys) {
  // Only the text key marks a record as done, so one that holds just an error is tried again.
  const auto is_unread = [&](const Json& record) {
    return !record.contains(keys.text) && !text_at(record, keys.path).empty();
  };
  if (!media.options().ocr_enabled || std::ranges::none_of(records, is_unread)) return {};

  Duration total{};
  for (Json& record : records | std::views::filter(is_unread)) {
    const std::string bytes = bytes_or_none([&] { return read_file(text_at(record, keys.path)); });
    if (bytes.empty()) continue;
    // A batch of one, so front() is this picture's result, and the bytes of only one file are held
    // at a time.
    const OcrBatch batch = ocr_images_bytes(std::array{std::string_view(bytes)});
    store(record, batch.results.front(), keys);
    total += batch.predict_time;
  }
  media.timing().record("ocr_predict", total);
  return total;
}

std::vector<std::string> download_covers(const MediaProcessor& media, std::span<Json> cards, std::string_view referer) {
  const StageTimer timer(media.timing(), "ocr_cover_download_batch");
  return parallel_map(cards, MAX_PARALLEL_DOWNLOADS, [&](const Json& card) {
    return bytes_or_none([&] { return media.download_bytes(text_at(card, "cover_url"), referer); });
  });
}

}  // namespace

Duration MediaProcessor::ocr_cover_images(std::span<Json> cards, std::string_view referer) const {
  const auto has_cover = [](const Json& card) { return !is_blank(text_at(card, "cover_url")); };
  if (!options_.ocr_enabled || std::ranges::none_of(cards, has_cover)) return {};

  const std::vector<std::string> downloads = download_covers(*this, cards, referer);
  // The views point into downloads, which must stay alive and unchanged until recognition is over.
  // Covers and owners grow together: if the second of three downloads is empty, covers[1] belongs
  // to cards[2].
  std::vector<std::string_view> covers;
  std::vector<Json*> owners;
  for (size_t index = 0; index < cards.size(); ++index) {
    if (downloads[index].empty()) continue;
    covers.push_back(downloads[index]);
    owners.push_back(&cards[index]);
  }

  const OcrBatch batch = ocr_images_bytes(covers);
  timing_->record("ocr_predict", batch.predict_time);
  for (size_t index = 0; index < owners.size(); ++index) store(*owners[index], batch.results[index], IMAGE_KEYS);
  return batch.predict_time;
}

Duration MediaProcessor::ocr_downloaded_images(std::span<Json> images) const {
  return read_saved_files(*this, images, IMAGE_KEYS);
}

Duration MediaProcessor::ocr_downloaded_video_poster(Json& video) const {
  return read_saved_files(*this, {&video, 1}, POSTER_KEYS);
}

std::string MediaProcessor::ocr_image(std::string_view image) const {
  // Being switched off is an error here, whereas the record functions return a zero duration.
  if (!options_.ocr_enabled) throw Error("OCR is disabled");
  if (image.empty()) return "";
  const OcrResult result = ocr_images_bytes({&image, 1}).results.front();
  if (result.error) throw Error(*result.error);
  return result.text;
}

}  // namespace vemra
