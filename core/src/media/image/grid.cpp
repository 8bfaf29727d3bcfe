/*
 * Packs pictures into one JPEG grid and takes the numbered reply about them apart. Position ties
 * the two halves together: the picture at index 2 fills the third cell, row by row, and the
 * reply's line "3:" becomes the description at index 2. No numbers are drawn on the grid itself.
 */
#include "media/image/grid.h"

#include <cmath>

#include "async/cancellation.h"
#include "formats/image.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint32_t COLUMNS = 2;
constexpr uint32_t CELL = 512;
constexpr int JPEG_QUALITY = 75;

ImageSize fitted_to_cell(ImageSize size) {
  const double factor = double{CELL} / std::max(size.width, size.height);
  // The longer side becomes 512, so 1024x256 shrinks to 512x128 and 100x50 grows to 512x256. For
  // 5000x2 the short side would round to 0, hence the minimum of 1.
  const auto scaled = [&](uint32_t side) { return std::max<uint32_t>(std::lround(side * factor), 1); };
  return {scaled(size.width), scaled(size.height)};
}

void place(Bitmap& grid, const Bitmap& picture, uint32_t position) {
  const ImageSize size = fitted_to_cell(picture.size());
  // Centres the picture in its cell. Position 3 is column 1 of row 1, so a picture of 512x256 is
  // pasted at x = 512 and y = 512 + 128 = 640.
  grid.paste(picture.scaled(size), position % COLUMNS * CELL + (CELL - size.width) / 2,
             position / COLUMNS * CELL + (CELL - size.height) / 2);
}

// Takes a leading "2:", "2)" or "2." off the line, and gives the number.
std::optional<size_t> take_number(std::string_view& line, size_t count) {
  const std::string_view after_digits = trim_start(line, "0123456789");
  const auto number = parse_number<size_t>(line.substr(0, line.size() - after_digits.size()));
  const std::string_view rest = trim_start(after_digits);
  // Needs a number within range and a mark right after it, so "2 cups" remains ordinary text, and
  // so does "12." among 4 pictures. The line is left unchanged in that case.
  if (!number || *number < 1 || *number > count || rest.find_first_of("):.") != 0) return std::nullopt;
  line = trim(rest.substr(1));
  return number;
}

}  // namespace

std::optional<std::string> compose_grid(std::span<const std::string_view> images) {
  const auto count = static_cast<uint32_t>(images.size());
  // Rows are rounded up: 3 pictures give (3 + 1) / 2 = 2 rows, so 1024x1024 with the last cell
  // unused.
  Bitmap grid({COLUMNS * CELL, (count + COLUMNS - 1) / COLUMNS * CELL});
  bool is_empty = true;
  for (uint32_t position = 0; position < count; ++position) {
    throw_if_cancelled();
    if (const auto picture = decode_image(images[position])) {
      place(grid, *picture, position);
      is_empty = false;
    }
  }
  if (is_empty) return std::nullopt;
  return encode_jpeg(grid, JPEG_QUALITY);
}

std::vector<std::string> parse_grid_descriptions(std::string_view reply, size_t count) {
  std::vector<std::string> descriptions(count);
  // Null until the first numbered line, so any introduction in the reply is dropped.
  std::string* current = nullptr;
  for (std::string_view line : split_lines(reply)) {
    line = trim(line);
    if (const auto number = take_number(line, count)) {
      // If a number occurs twice, the later line replaces what was gathered for it.
      current = &descriptions[*number - 1];
      *current = line;
    } else if (current && !line.empty()) {
      // A line without a number continues the description before it. The space is left out when
      // nothing followed the number on its own line.
      current->append(current->empty() ? "" : " ").append(line);
    }
  }
  return descriptions;
}

}  // namespace vemra
