// The kinds of file that a user may ask for, and the English and Chinese words for them.
#pragma once

#include <string_view>
#include <vector>

namespace vemra {

// `Generic` is a file of no stated kind.
enum class DeliverableKind { Excel, Csv, Spreadsheet, Word, PowerPoint, Pdf, Archive, Subtitle, Generic };
using DeliverableKinds = std::vector<DeliverableKind>;

// The kinds that lower-case text names, each as often as it does. Never `Generic`.
DeliverableKinds artifact_kinds(std::string_view lowered);
bool has_file_word(std::string_view lowered);

// Whether a file with that name is of the kind, which must not be `Generic`.
bool is_of_kind(std::string_view path, DeliverableKind kind);

}  // namespace vemra
