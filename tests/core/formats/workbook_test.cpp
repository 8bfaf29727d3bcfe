/*
 * Reads spreadsheets through ZipArchive and Workbook and compares the cell texts as short strings.
 * Real documents show that different writers lead to the same texts, while packages assembled from
 * XML parts pin down single rules on shared strings, missing references, number formats and
 * refusals. cells_of() carries both kinds: it opens the bytes, reads one sheet with a callback and
 * collects the cells that have a text, with rows and columns counted from zero.
 */
#include "formats/workbook/workbook.h"

#include "support/expectations.h"
#include "support/packages/packages.h"

namespace vemra::test {
namespace {

// "ROW,COLUMN=TEXT" for each cell that has a value.
std::vector<std::string> cells_of(const std::string& bytes, size_t sheet = 0) {
  const ZipArchive archive(bytes);
  const Workbook workbook(archive);
  std::vector<std::string> cells;
  const auto note = [&](const Cell& cell) {
    if (cell.text) cells.push_back(fmt::format("{},{}={}", cell.position.row, cell.position.column, *cell.text));
    return true;
  };
  workbook.read(workbook.sheets().at(sheet), {.on_cell = note});
  return cells;
}

TEST(Workbook, ReadsTheSameTextsFromEveryWriter) {
  for (const char* name : {"openpyxl.xlsx", "openpyxl_1904.xlsx", "libreoffice.xlsx", "libreoffice.xlsm"}) {
    EXPECT_THAT(
        cells_of(real_document(name)),
        ElementsAre("0,0=咖啡 & 茶", "0,1=<img src=x onerror=alert(1)>", "1,0=2024-03-05", "1,1=2024-03-05 14:30:00",
                    "2,0=1.0416666666666667", "2,1=true", "3,0=1500000000000000000000000000000", "3,1=0.1"))
        << name;
  }
}

TEST(Workbook, ShowsAFormulasStoredResultOrNothing) {
  // A formula cell gives the result stored beside the formula, error values included. Where the
  // writer stored no result the cell has no text, which cells_of() leaves out.
  EXPECT_THAT(cells_of(real_document("libreoffice.xlsx"), 1), ElementsAre("0,0=6", "0,1=42", "0,2=#DIV/0!", "0,3=ab"));
  EXPECT_THAT(cells_of(real_document("openpyxl.xlsx"), 1), ElementsAre("0,0=6"));
}

TEST(Workbook, JoinsRunsWithoutPhoneticOnesAndPlacesCellsThatLackAReference) {
  PackageParts parts = workbook_parts({R"(<sheetData>
      <row><c t="s"><v>1</v></c><c s="0"/><c t="inlineStr"><is><r><t>in</t></r> <r><t> line</t></r></is></c></row>
      <row r="5"><c r="AA5" t="d"><v>2024-03-05T01:02:03</v></c><c t="b"><v>0</v></c></row>
      <row><c><v>1</v></c></row></sheetData>)"});
  // Index 1 is the second item: the empty <si/> still counts as index 0, and the phonetic run in
  // rPh is dropped.
  parts[SHARED_STRINGS_PART] = "<sst><si/><si><r><t>東</t></r><r><t>京</t></r><rPh><t>トウキョウ</t></rPh></si></sst>";
  // A cell without a reference follows the one before it. The empty styled cell takes column 1, so
  // "in line" lands in column 2; AA is column 26, so its neighbour gets 27; the row after r="5"
  // has index 5.
  EXPECT_THAT(cells_of(zip_of(parts)),
              ElementsAre("0,0=東京", "0,2=in line", "4,26=2024-03-05T01:02:03", "4,27=false", "5,0=1"));
}

TEST(Workbook, WritesANumberAsItsFormatSays) {
  const struct {
    int format_id;
    std::string_view code, stored, shown;
  } cases[] = {
      {0, "", "1.0", "1"},
      {0, "", "-1.25E-7", "-0.000000125"},
      {0, "", "1.2345678901234568E+22", "12345678901234568000000"},
      {31, "", "45356", "2024-03-05"},
      {57, "", "45356.999999999", "2024-03-06"},
      {22, "", "45356.60416956019", "2024-03-05 14:30:00.250"},
      {14, "", "59", "1900-02-28"},
      {14, "", "61", "1900-03-01"},
      {14, "", "-1", "-1"},
      {14, "", "1e18", "1000000000000000000"},
      {46, "", "1.50000000001", "1.5"},
      {164, "[$-804]yyyy&quot;年&quot;m&quot;月&quot;", "45356", "2024-03-05"},
      {164, "[Red][H]:mm", "0.5", "0.5"},
      {164, "[Red]0.0&quot; days&quot;\\s_m;d", "2", "2"},
  };
  // Serial 45356 is 2024-03-05, and a fraction within 0.1 ms of midnight rounds up to the next
  // day. Serials 59 and 61 are neighbouring dates because the 1900 system counts a 29 February
  // that never existed. Values outside the date range stay numbers, and so do those under an
  // elapsed-time code such as [H]:mm. Letters that are quoted, escaped, used as padding or in a
  // later section do not make a code a date.
  for (const auto& [format_id, code, stored, shown] : cases) {
    PackageParts parts = workbook_parts({sheet_data(1, 1, fmt::format(R"(<c s="1"><v>{}</v></c>)", stored))});
    // The cell's s="1" must select the second xf of cellXfs. The xf in cellStyleXfs is there to
    // shift the index if it were counted by mistake.
    parts["xl/styles.xml"] = fmt::format(R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="{}"/></numFmts>
        <cellStyleXfs><xf/></cellStyleXfs><cellXfs><xf/><xf numFmtId="{}"/></cellXfs></styleSheet>)",
                                         code, format_id);
    EXPECT_THAT(cells_of(zip_of(parts)), ElementsAre(fmt::format("0,0={}", shown))) << format_id << " " << code;
  }
}

TEST(Workbook, RefusesWhatItCannotReadTruly) {
  const auto error_in = [](std::string_view cell) {
    return error_of([&] { cells_of(zip_of(workbook_parts({sheet_data(1, 1, cell)}))); });
  };
  EXPECT_EQ(error_in(R"(<c t="s"><v>7</v></c>)"), "there is no shared string 7");
  // Rows in a reference start at 1, so A0 names no cell.
  EXPECT_EQ(error_in(R"(<c r="A0"/>)"), R"(invalid reference "A0")");

  const std::string honest = zip_of(workbook_parts({sheet_data(1000, 10, "<c/>")}));
  // The sheet unpacks to far more than the 100 bytes that the altered archive declares for it, and
  // reading has to stop with an error instead of trusting the figure.
  EXPECT_EQ(error_of([&] { cells_of(declaring_size(honest, FIRST_SHEET_PART, 100)); }),
            "xl/worksheets/sheet1.xml is larger than the archive declares");
}

}  // namespace
}  // namespace vemra::test
