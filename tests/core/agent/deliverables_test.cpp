/*
 * Checks how an agent's words are weighed against the files it published. The first test maps a
 * text to the kinds of file it claims to have made, and the second looks at what remains once such
 * claims are taken out. The third combines the task, the summary and the published paths into one
 * verdict.
 */
#include "agent/deliverables/claims.h"
#include "agent/deliverables/verdict.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

using enum DeliverableKind;
using enum ForcedSummaryDisposition;

// A denial reaches only its own clause: with "The CSV was not created, but the Excel file is ready
// for download." only Excel counts. Files named as a source do not count, and `Generic` stands for
// a claim that names no kind.
TEST(ArtifactClaims, AreToldFromDenialsAndSources) {
  const std::pair<const char*, DeliverableKinds> cases[] = {
      {"", {}},
      {"The report is ready for download as an Excel workbook.", {Excel}},
      {"The Excel workbook is not available for download.", {}},
      {"The Excel workbook is unavailable for download.", {}},
      {"The PDF hasn't (yet) been fully created.", {}},
      {"Neither a PDF nor a CSV was exported.", {}},
      {"It failed to be exported as a PDF.", {}},
      {"Excel 文件已生成。", {Excel}},
      {"Excel 文件不可下载", {}},
      {"Excel 文件不是可下载的", {}},
      {"结果可下载", {Generic}},
      {"I created the summary from the CSV input.", {}},
      {"I read the PDF. Then I created a list; see the CSV.", {}},
      {"The CSV was not created, but the Excel file is ready for download.", {Excel}},
      {"The CSV was created, but the Excel file is ready for download.", {Excel, Csv}},
      {"No spreadsheet was generated and the PDF was saved.", {Spreadsheet, Pdf}},
      {"The file was saved.", {Generic}},
      {"The Excel spreadsheet was saved as report.xlsx.", {Excel}},
  };
  for (const auto& [text, kinds] : cases) EXPECT_EQ(claimed_artifact_kinds(text), kinds) << text;
}

TEST(ArtifactClaims, TheFallbackKeepsAllOtherSentences) {
  // The dots in "1.5" and "a.pdf" must not end a sentence, or pieces of the claim would stay
  // behind.
  EXPECT_THAT(artifact_claim_free_fallback("task", "It costs 1.5 euros. I saved a.pdf for you! Enjoy\n"),
              EndsWith("gathered:\n\nIt costs 1.5 euros. Enjoy"));
  EXPECT_THAT(artifact_claim_free_fallback("任务", "找到三家。Excel 文件已生成！"),
              EndsWith("部分结果：\n\n找到三家。"));
  // Here the claim is spread over a question and its answer, and both have to go.
  EXPECT_THAT(artifact_claim_free_fallback("task", "The PDF? Saved!"), EndsWith("gathered:"));
}

// A claim without a matching file is rejected, while a request that is merely unmet gives a
// partial result. Two Excel files requested and one published is therefore `Partial`, but claiming
// Excel with only `a.csv` is `Reject`.
TEST(ForcedSummaryDisposition, WeighsClaimsAndRequestsAgainstPublishedFiles) {
  const struct {
    const char* task;
    const char* summary;
    std::vector<std::string> published;
    ForcedSummaryDisposition expected;
  } cases[] = {
      {"", "I created an Excel file.", {"a.csv"}, Reject},
      {"", "I created an Excel file.", {"a.csv", "outputs/b.XLSX"}, Accept},
      {"", "The file was saved.", {"a"}, Accept},
      {"Create a PDF", "The file was saved.", {}, Reject},
      {"Create a spreadsheet", "Done.", {"a.csv"}, Accept},
      {"Create an Excel report and an Excel summary", "Done.", {"a.xlsx"}, Partial},
      {"Create a spreadsheet, then export a CSV", "Done.", {"a.csv", "b.xlsx"}, Accept},
      {"Write a summary of this PDF", "Done.", {}, Accept},
      {"整理成文档", "Done.", {}, Partial},
  };
  for (const auto& [task, summary, published, expected] : cases) {
    // Neither of these may count as published: one comes from another tool and the other lacks the
    // category. If `other.xlsx` counted, the first case would be accepted.
    std::vector<ArtifactRecord> artifacts = {
        {{.metadata = {{"category", "deliverable"}}, .tool = "shell"}, "", "other.xlsx"},
        {{.tool = "publish_artifact"}, "", "draft.xlsx"}};
    for (const std::string& path : published)
      artifacts.push_back({{.metadata = {{"category", "deliverable"}}, .tool = "publish_artifact"}, "", path});
    EXPECT_EQ(forced_summary_disposition(task, summary, artifacts), expected) << task << " / " << summary;
  }
}

}  // namespace
}  // namespace vemra::test
