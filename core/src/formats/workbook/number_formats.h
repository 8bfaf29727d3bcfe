#pragma once

#include <string_view>
#include <vector>

#include "formats/byte_source.h"

namespace vemra {

// A workbook stores dates and durations as numbers, and only their format tells them apart.
enum class NumberKind { Plain, Date, Duration };

// For a format code such as "yyyy-mm-dd" or "[h]:mm".
NumberKind number_kind_of(std::string_view format_code);

// The kind that each cell style of a styles part gives to numbers.
std::vector<NumberKind> read_style_kinds(const ByteSource& styles);

}  // namespace vemra
