#include <fcntl.h>

#include "agent/records/run_state.h"
#include "artifacts/publish/publish_tool.h"
#include "async/parallel.h"
#include "async/task.h"
#include "folder_names.h"
#include "support/expectations.h"
#include "support/packages/packages.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::test {
namespace {

struct Publish : testing::Test {
  Publish() { make_directories(run); }

  Json publish(const std::string& path) const { return parse_json(tool.call({{"path", path}}, context).flat_text()); }

  std::string refusal_of(const std::string& name, const std::string& content) const {
    write_file(run / name, content);
    const std::string error = error_of([&] { publish(name); });
    fs::remove(run / name);
    return error;
  }

  const Path conversation = fs::canonical(home()) / "conversation";
  const Path run = conversation / "turn-2";
  const Path outputs = run / "outputs";
  const Tool tool = publish_artifact_tool(conversation);
  const ToolContext context{"run", run};
};

std::string with_part(std::string_view document, const std::string& name, const std::optional<std::string>& content) {
  PackageParts parts = parts_of(real_document(document));
  parts.erase(name);
  if (content) parts[name] = *content;
  return zip_of(parts);
}

TEST_F(Publish, CopiesRealDocumentsByteForByte) {
  for (const char* name : {"report.docx", "report.docm", "slides.pptx", "openpyxl.xlsx", "libreoffice.xlsx",
                           "libreoffice.xlsm", "report.pdf"}) {
    const std::string content = real_document(name);
    write_file(run / name, content);
    EXPECT_EQ(publish(name)["artifact"],
              (Json{{"name", name}, {"path", fmt::format("outputs/{}", name)}, {"size_bytes", content.size()}}));
    EXPECT_EQ(read_file(outputs / name), content) << name;
    EXPECT_EQ(fs::hard_link_count(outputs / name), 1u);
  }
}

TEST_F(Publish, TakesAnEarlierTurnsFileOnceAndItsOwnOutputsInPlace) {
  write_file(conversation / "turn-1/notes.csv", "old");
  publish(conversation / "turn-1/notes.csv");
  EXPECT_EQ(refusal_of("notes.csv", "new"), "an artifact named `notes.csv` is already published for this turn");
  EXPECT_EQ(read_file(outputs / "notes.csv"), "old");

  write_file(outputs / "sub/empty.md", "");
  EXPECT_EQ(publish(" outputs/sub/empty.md ")["artifact"]["path"], "outputs/sub/empty.md");
  EXPECT_THAT(names_in(outputs), ElementsAre("notes.csv", "sub"));

  const auto records = context.run_state().artifact_records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].tool, "publish_artifact");
  EXPECT_EQ(records[0].metadata, (Json{{"category", "deliverable"}, {"name", "notes.csv"}, {"size_bytes", 3}}));
}

TEST_F(Publish, RefusesContentThatIsNotWhatItsExtensionSaysAndLeavesNothing) {
  const std::string pdf = real_document("report.pdf");
  const std::string docx = real_document("report.docx");
  const std::string main_part = "word/document.xml";
  PackageParts crowded = parts_of(docx);
  while (crowded.size() <= 4096) crowded[std::to_string(crowded.size())];
  const std::string laughs = R"(<!DOCTYPE document [<!ENTITY a "ha"><!ENTITY b "&a;&a;">]><document>&b;</document>)";

  const struct {
    std::string name, content, reason;
  } cases[] = {
      {"a.PDF", "%PDF-1.", "invalid PDF header"},
      {"a.pdf", pdf.substr(0, pdf.size() / 2), "PDF end marker is missing"},
      {"a.pdf", pdf + std::string(1024, ' '), "PDF end marker is missing"},
      {"a.docx", "plain text", "invalid Word document: "},
      {"a.pptx", docx, "PowerPoint presentation is missing required OOXML entries"},
      {"a.docm", docx, "Word document main content type is missing or invalid"},
      {"a.docx", zip_of(crowded), "Word document exceeds the 4096 entry limit"},
      {"a.docx", declaring_size(docx, main_part, 64 << 20), "Word document exceeds the 64 MB expanded size limit"},
      {"a.docx", declaring_size(docx, main_part, 100),
       "invalid Word document main document XML: word/document.xml is larger"},
      {"a.docx", with_part("report.docx", main_part, "<body/>"), "invalid Word document main document root"},
      {"a.docx", with_part("report.docx", main_part, "<document>"), "invalid Word document main document XML: "},
      {"a.docx", with_part("report.docx", main_part, laughs),
       "invalid Word document main document XML: a document type"},
      {"a.docx", with_part("report.docx", "_rels/.rels", "<Relationships/>"), "Word document package does not target"},
      {"a.xlsx", "a,b\n1,2\n", "invalid Excel workbook: "},
      {"a.xlsx", docx, "invalid Excel workbook: required OOXML workbook entries are missing"},
      {"a.xlsm", real_document("openpyxl.xlsx"), "Excel workbook main content type is missing or invalid"},
      {"a.xlsx", with_part("openpyxl.xlsx", "xl/workbook.xml", "<workbook/>"), "Excel workbook has no worksheets"},
      {"a.xlsx", with_part("openpyxl.xlsx", "xl/_rels/workbook.xml.rels", {}), "could not open Excel workbook: "},
      {"a.xlsx", with_part("libreoffice.xlsx", SHARED_STRINGS_PART, "<sst/>"), "could not read Excel worksheet: "},
  };
  for (const auto& [name, content, reason] : cases)
    EXPECT_THAT(refusal_of(name, content), StartsWith("artifact extension/content mismatch: " + reason));
  EXPECT_THAT(names_in(run), IsEmpty());
}

TEST_F(Publish, TakesAWorkbookWhoseTwoCellsLieInOppositeCorners) {
  const std::string corners =
      R"(<sheetData><row><c r="A1"><v>1</v></c><c r="XFD1048576"><v>2</v></c></row></sheetData>)";
  write_file(run / "a.xlsx", zip_of(workbook_parts({corners})));
  EXPECT_EQ(publish("a.xlsx")["ok"], true);
}

TEST_F(Publish, SurvivesRandomlyDamagedDocuments) {
  const auto damaged = [](std::string bytes) {
    for (int count = 0; count < 3; ++count) bytes[random_between(0, std::ssize(bytes) - 1)] = random_bytes(1)[0];
    return bytes;
  };
  for (const char* name : {"report.docx", "openpyxl.xlsx", "libreoffice.xlsx"}) {
    const std::string whole = real_document(name);
    for (int round = 0; round < 200; ++round) {
      // Damage to the archive seldom gets past its checksums, so the parts are damaged too.
      PackageParts parts = parts_of(whole);
      std::string& part = std::next(parts.begin(), round % std::ssize(parts))->second;
      part = damaged(part);
      for (const std::string& content : {damaged(whole), zip_of(parts)}) {
        const bool published = refusal_of(name, content) == "(no error)";
        ASSERT_EQ(fs::remove(outputs / name), published);
      }
    }
  }
}

TEST_F(Publish, TakesNothingFromOutsideTheConversation) {
  write_file(home() / "conversation-2/secret.txt", "secret");
  fs::create_symlink(home() / "conversation-2/secret.txt", run / "link.txt");
  fs::create_directory_symlink(home() / "conversation-2", run / "folder");

  const std::pair<std::string, std::string> cases[] = {
      {" ", "publish_artifact requires a non-empty `path`"},
      {"missing.txt", "could not inspect artifact source "},
      {"link.txt", "artifact source must be a regular file and cannot be a symbolic link: "},
      {"folder/secret.txt", "artifact source is outside the current conversation: "},
      {"../../conversation-2/secret.txt", "artifact source is outside the current conversation: "},
      {home() / "conversation-2/secret.txt", "artifact source is outside the current conversation: "},
  };
  for (const auto& [path, refusal] : cases) EXPECT_THAT(error_of([&] { publish(path); }), StartsWith(refusal));

  fs::rename(run / "folder", outputs);
  EXPECT_THAT(refusal_of("a.txt", "a"), StartsWith("artifact output path must be a regular directory: "));
}

TEST_F(Publish, NeitherReadsNorWritesOutsideWhileFoldersAreExchangedForLinks) {
  const Path outside = home() / "outside";
  write_file(outside / "a.txt", "secret");
  write_file(run / "work/a.txt", "mine");
  make_directories(outputs);
  fs::create_directory_symlink(outside, run / "work.other");
  fs::create_directory_symlink(home(), run / "outputs.other");
  const Descriptor real_outputs = open_file(outputs, O_DIRECTORY);
  const Path published = fmt::format("/proc/self/fd/{}/a.txt", real_outputs.get());

  const Task exchanger([&] {
    while (!is_cancelled()) {
      const std::string name = run / (random_between(0, 1) ? "work" : "outputs");
      ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, (name + ".other").c_str(), RENAME_EXCHANGE);
    }
  });
  for (int round = 0; round < 3000; ++round) {
    const bool succeeded = error_of([&] { publish("work/a.txt"); }) == "(no error)";
    ASSERT_EQ(read_file_if_exists(published), succeeded ? std::optional<std::string>("mine") : std::nullopt);
    ASSERT_FALSE(fs::exists(home() / "a.txt"));
    fs::remove(published);
  }
}

TEST_F(Publish, AdmitsOneOfEightSimultaneousPublicationsOfAName) {
  write_file(run / "a.bin", random_bytes(4 << 20));
  const auto errors = parallel_map(std::array<int, 8>(), 8, [&](int) { return error_of([&] { publish("a.bin"); }); });
  EXPECT_EQ(std::ranges::count(errors, "(no error)"), 1);
  EXPECT_EQ(std::ranges::count(errors, "an artifact named `a.bin` is already published for this turn"), 7);
  EXPECT_THAT(names_in(run), ElementsAre("a.bin", "outputs"));
}

}  // namespace
}  // namespace vemra::test
