#include "artifacts/preview/spreadsheet_preview.h"

#include "support/expectations.h"
#include "support/packages/packages.h"
#include "util/json.h"

namespace vemra::test {
namespace {

constexpr char NUMBER[] = "<c><v>1</v></c>";

Json preview_of(const PackageParts& parts) {
  return parse_json(spreadsheet_preview(zip_of(parts)));
}

Json sheet_preview(const std::string& sheet) {
  return preview_of(workbook_parts({sheet}))["sheets"][0];
}

std::string cells_at(std::initializer_list<std::string_view> references) {
  std::string cells;
  for (const auto reference : references) cells += fmt::format(R"(<c r="{0}" t="str"><v>{0}</v></c>)", reference);
  return sheet_data(1, 1, cells);
}

TEST(SpreadsheetPreview, PlacesCellsFromTheCornerOfTheUsedRangeInAnyOrder) {
  const std::string sheet = R"(<dimension ref="B3:D5"/>)" + cells_at({"D5", "C3", "B3"});
  EXPECT_EQ(spreadsheet_preview(zip_of(workbook_parts({sheet}))),
            R"({"sheets":[{"name":"S1","rows":[["B3","C3"],[],["","","D5"]],"truncated":false}],)"
            R"("sheet_count":1,"truncated":false})");
}

TEST(SpreadsheetPreview, SaysWhenASheetIsCut) {
  const struct {
    std::string sheet;
    size_t rows;
    bool truncated;
  } cases[] = {
      {R"(<dimension ref="A1:CB500"/>)" + cells_at({"CB500"}), 500, false},
      {R"(<dimension ref="A1:C501"/>)", 0, true},
      {R"(<dimension ref="B2"/>)" + cells_at({"A1"}), 0, true},
      {cells_at({"CC1", "A501", "XFD1048576", "A1"}), 1, true},
      {sheet_data(1, 40'000, "<c/>") + cells_at({"A1"}), 0, true},
      {sheet_data(700, 80, NUMBER), 500, true},
  };
  for (const auto& [sheet, rows, truncated] : cases) {
    const Json preview = sheet_preview(sheet);
    EXPECT_EQ(preview["rows"].size(), rows) << sheet.substr(0, 80);
    EXPECT_EQ(preview["truncated"], truncated) << sheet.substr(0, 80);
  }
}

TEST(SpreadsheetPreview, ShowsFiveWorksheetsAndCountsNoChartSheet) {
  PackageParts parts = workbook_parts(std::vector<std::string>(7));
  std::string& relationships = parts["xl/_rels/workbook.xml.rels"];
  relationships.replace(relationships.find("/worksheet\""), 10, "/chartsheet");
  const Json preview = preview_of(parts);
  ASSERT_EQ(preview["sheets"].size(), 5u);
  EXPECT_EQ(preview["sheets"][0]["name"], "S2");
  EXPECT_EQ(preview["sheet_count"], 6);
  EXPECT_EQ(preview["truncated"], true);
}

TEST(SpreadsheetPreview, CutsLongCellsBetweenCharactersAndStopsAtTheBudgetOfText) {
  PackageParts parts = workbook_parts({sheet_data(400, 1, R"(<c t="s"><v>0</v></c>)"), sheet_data(1, 1, NUMBER)});
  parts[SHARED_STRINGS_PART] = fmt::format("<sst><si><t>ab{}</t></si></sst>", repeated("长", 5000));
  const Json preview = preview_of(parts);
  ASSERT_EQ(preview["sheets"].size(), 1u);
  const Json& rows = preview["sheets"][0]["rows"];
  EXPECT_EQ(rows[0][0], "ab" + repeated("长", 2729) + "…");
  EXPECT_EQ(rows.size(), (2 << 20) / 8192);
  EXPECT_EQ(preview["truncated"], true);
}

TEST(SpreadsheetPreview, RefusesHostileWorkbooks) {
  const auto with_part = [](const std::string& name, const std::string& content) {
    PackageParts parts = workbook_parts({sheet_data(1, 1, R"(<c t="s"><v>3</v></c>)")});
    parts[name] = content;
    return zip_of(parts);
  };
  const std::string many_strings = "Excel workbook exceeds the 100000 shared string preview limit";
  const std::string padded = with_part("padding.xml", "<a>" + std::string(1 << 20, ' ') + "</a>");

  const std::pair<std::string, std::string> cases[] = {
      {"", "invalid Excel workbook: "},
      {declaring_size(padded, "padding.xml", 100),
       "invalid Excel XML: padding.xml is larger than the archive declares"},
      {declaring_size(padded, "padding.xml", 64 << 20), "Excel workbook exceeds the 64 MB expanded preview limit"},
      {with_part("a.XML", R"(<!DOCTYPE a [<!ENTITY e SYSTEM "/etc/passwd">]><a>&e;</a>)"), "invalid Excel XML: "},
      {with_part("a.xml", repeated("<a>", 100'000)), "invalid Excel XML: "},
      {with_part(SHARED_STRINGS_PART, R"(<sst uniqueCount="-1"/>)"), "invalid Excel shared string count metadata"},
      {with_part(SHARED_STRINGS_PART, R"(<sst uniqueCount="100001"/>)"), many_strings},
      {with_part(SHARED_STRINGS_PART, "<sst>" + repeated("<si/>", 100'001) + "</sst>"), many_strings},
      {with_part(SHARED_STRINGS_PART, "<sst><si/></sst>"), "could not read worksheet S1: there is no shared string 3"},
  };
  for (const auto& [bytes, refusal] : cases)
    EXPECT_THAT(error_of([&] { spreadsheet_preview(bytes); }), StartsWith(refusal));
}

}  // namespace
}  // namespace vemra::test
