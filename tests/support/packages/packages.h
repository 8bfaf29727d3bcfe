// ZIP archives and Office packages, made part by part. Link `test_packages`.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vemra::test {

// Contents by entry name.
using PackageParts = std::map<std::string, std::string>;

std::string zip_of(const PackageParts& parts);
PackageParts parts_of(std::string_view archive);
// Rewrites the expanded size that the archive's directory declares for an entry.
std::string declaring_size(std::string archive, std::string_view name, uint32_t size);

// A file of tests/fixtures/documents, made by a real program.
std::string real_document(std::string_view name);

inline constexpr char SHARED_STRINGS_PART[] = "xl/sharedStrings.xml";
inline constexpr char FIRST_SHEET_PART[] = "xl/worksheets/sheet1.xml";

// Each text is what stands inside one <worksheet>. The sheets are named S1, S2 and so on. The workbook also refers to
// shared strings and to "xl/styles.xml", for the caller to add.
PackageParts workbook_parts(const std::vector<std::string>& sheets);
// <sheetData> with `cell` in every place.
std::string sheet_data(size_t rows, size_t columns, std::string_view cell);
std::string repeated(std::string_view text, size_t count);

}  // namespace vemra::test
