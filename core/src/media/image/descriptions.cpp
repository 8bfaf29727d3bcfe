/*
 * Asks the vision backend of a `MediaProcessor` to describe pictures. A lone picture is sent as it
 * is, while several are composed into one grid and the numbered reply is split back into one text
 * for each. Both ways end in `ask_vision`, which builds the message, calls the backend and records
 * the time.
 */
#include "embedded/media_files.h"
#include "media/files.h"
#include "media/image/grid.h"
#include "media/processor.h"
#include "util/encoding.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr const char* SYSTEM_PROMPT = "You describe images concisely and only state visible evidence.";
constexpr const char* NOTE_IMAGE_PROMPT =
    "Describe this Xiaohongshu image for the note. Focus on concrete visible facts.";
constexpr uint32_t MAX_GRID_TOKENS = 1024;

const Backend& vision_backend(const MediaOptions& options) {
  if (!options.vision_backend) throw Error("No agent LLM provider was provided for image vision");
  return *options.vision_backend;
}

std::string grid_prompt(size_t count) {
  return replace_all(trim(embedded::MEDIA_FILES.at("image/grid_prompt.md")), "{count}", std::to_string(count));
}

}  // namespace

std::string MediaProcessor::describe_image(std::string_view image, std::string_view prompt, uint32_t max_tokens) const {
  if (!options_.vision_enabled) throw Error("Vision is disabled");
  return ask_vision("vision_image", prompt, image, max_tokens);
}

std::vector<std::string> MediaProcessor::describe_image_batch(std::span<const std::string_view> images) const {
  const size_t count = images.size();
  // A single picture needs no numbering, so it is not scaled down to a cell, and the reply is used
  // whole.
  if (count == 1) return {describe_image(images[0], NOTE_IMAGE_PROMPT, TOKENS_PER_DESCRIPTION)};

  const auto grid = compose_grid(images);
  // No picture could be decoded, so the model is not asked. The result still has one entry, an
  // empty one, for each picture, and callers can go on indexing by position.
  if (!grid) return std::vector<std::string>(count);
  // The allowance grows with the number of pictures, up to 1024 for the whole grid.
  const auto max_tokens = std::min<uint32_t>(TOKENS_PER_DESCRIPTION * count, MAX_GRID_TOKENS);
  return parse_grid_descriptions(ask_vision("vision_grid", grid_prompt(count), *grid, max_tokens), count);
}

std::string MediaProcessor::ask_vision(std::string_view stage, std::string_view prompt, std::string_view image,
                                       uint32_t max_tokens) const {
  // Looked up before the check for an empty image, so a missing backend is reported even then.
  const Backend& backend = vision_backend(options_);
  if (image.empty()) return "";

  const Instant start = Clock::now();
  // The type is read from the bytes, so a wrong file suffix has no effect on it.
  const ImageBlock picture{base64_encode(image), std::string(detect_media_type(image))};
  const Message question{MessageRole::User, {TextBlock{std::string(prompt)}, picture}};
  // The request refers to `question` through a span of one element, so `question` has to live
  // until `send` returns.
  const LLMResponse response =
      backend.send({.system = SYSTEM_PROMPT, .messages = {&question, 1}, .max_tokens = max_tokens});
  // A request that throws does not reach this line, and its time is not recorded.
  timing_->record(stage, Clock::now() - start);
  return std::string(trim(join(response.text_blocks, "\n")));
}

}  // namespace vemra
