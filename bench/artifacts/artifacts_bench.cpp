/*
 * Times the handling of a run's artifacts against a floor for the same work: a bare XML pass, a
 * smaller input, cp or a plain fetch. The helpers build their input first and return a Sample
 * whose timed part holds just the call under test. A Sample owns or outlives what it reads,
 * because compare runs it after the helper has returned.
 */
#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include "agent/records/run_dirs.h"
#include "artifacts/listing.h"
#include "artifacts/preview/spreadsheet_preview.h"
#include "artifacts/publish/publish_tool.h"
#include "async/cancellation.h"
#include "bench/support/report.h"
#include "config/paths.h"
#include "formats/image.h"
#include "formats/zip.h"
#include "platform/run_process.h"
#include "support/front_end/front_end.h"
#include "support/packages/packages.h"
#include "support/temporary_home.h"
#include "tasks/registry.h"
#include "util/files.h"
#include "util/random.h"

namespace vemra::bench {
namespace {

// Every second cell is a number, and the others share a thousand strings.
std::string workbook_of(size_t sheets, size_t rows) {
  // The prefix table in the cell reference has four entries, so up to 104 columns fit. Column 27
  // gives "A" and 'B', thus AB; the last, 79, gives CB.
  constexpr size_t COLUMNS = 80;
  constexpr size_t STRINGS = 1000;
  std::string cells;
  for (size_t row = 1; row <= rows; ++row) {
    cells += fmt::format(R"(<row r="{}">)", row);
    for (size_t column = 0; column < COLUMNS; ++column) {
      cells += fmt::format(R"(<c r="{}{:c}{}" t="{}"><v>{}</v></c>)", std::array{"", "A", "B", "C"}[column / 26],
                           static_cast<char>('A' + column % 26), row, column % 2 ? "s" : "n", row * column % STRINGS);
    }
    cells += "</row>";
  }
  auto parts = test::workbook_parts(std::vector(sheets, "<sheetData>" + cells + "</sheetData>"));
  parts[test::SHARED_STRINGS_PART] = "<sst>" + test::repeated("<si><t>咖啡 coffee</t></si>", STRINGS) + "</sst>";
  return test::zip_of(parts);
}

// The floor for a preview: every entry is inflated and tokenised, and nothing is kept.
void bare_pass(const std::string& bytes) {
  const xmlInputReadCallback read = [](void* source, char* buffer, int size) {
    return static_cast<int>((*static_cast<ByteSource*>(source))({buffer, static_cast<size_t>(size)}));
  };
  const ZipArchive archive(bytes);
  for (size_t index = 0; index < archive.entry_count(); ++index) {
    ByteSource source = archive.open(index);
    // The reader pulls from source as it goes, so source must outlive it. No close callback is
    // given, since source is a local object.
    xmlTextReader* reader = xmlReaderForIO(read, nullptr, &source, nullptr, nullptr, XML_PARSE_NONET);
    while (xmlTextReaderRead(reader) == 1) continue;
    xmlFreeTextReader(reader);
  }
}

Sample previewing(std::string bytes) {
  // The workbook moves into the closure, so a temporary can be passed in.
  return timed([bytes = std::move(bytes)] { spreadsheet_preview(bytes); });
}

AgentTaskSnapshot task_in(const Path& run_dir) {
  AgentTaskSnapshot task{.task_id = "task", .status = TaskStatus::Completed};
  task.run_dir = run_dir;
  return task;
}

Sample listing(size_t files) {
  const Path run_dir = test::home() / std::to_string(files);
  // Written before the Sample exists, so the timing covers listing and serialising alone. The
  // folder is named after the count, which keeps the two sizes apart.
  for (size_t number = 0; number < files; ++number)
    write_file(run_dir / fmt::format("artifacts/{}.json", number), "{}");
  return timed([task = task_in(run_dir)] { to_json_text(OrderedJson(task_artifacts(task))); });
}

TEST(Artifacts, WorkbookPreview) {
  const std::string five_sheets = workbook_of(5, 500);
  compare({"preview five full sheets, against a bare pass", 3}, previewing(five_sheets),
          timed([&] { bare_pass(five_sheets); }));
  // 12,500 rows of 80 cells against 500 rows: 25 times the cells may cost at most 1.5 times as
  // long, so the time must hardly depend on the sheet's length.
  compare({"preview 1,000,000 cells, against 40,000", 1.5}, previewing(workbook_of(1, 12'500)),
          previewing(workbook_of(1, 500)));
}

TEST(Artifacts, Listing) {
  // Linear growth gives about 10; quadratic growth would give about 100.
  compare({"list 10,000 files, against 1,000", 12}, listing(10'000), listing(1'000));
}

TEST(Artifacts, Publishing) {
  const Path run_dir = test::home() / "run";
  const std::string mebibyte = random_bytes(1 << 20);
  // Repeating one block makes 1 GiB without holding it in memory.
  for (int count = 0; count < 1024; ++count) append_to_file(run_dir / "large.bin", mebibyte);
  const Path copy = run_dir / "outputs/large.bin";
  const ToolContext context("run", run_dir);
  const auto publish = [&] { publish_artifact_tool({}).call({{"path", "large.bin"}}, context); };
  const auto removing_the_copy = [&](Sample sample) {
    return [&copy, sample] {
      // Runs after the sample has its figure, and also if it throws, so each round starts without
      // a copy and the removal is not timed. The folder stays, which cp needs.
      const ScopeExit remove([&] { fs::remove(copy); });
      return sample();
    };
  };

  const double memory_at_rest = peak_memory_during([] {});
  measure({"memory that publishing 1 GiB adds", 16, "MiB", 1},
          removing_the_copy([&] { return peak_memory_during(publish) - memory_at_rest; }));
  compare({"publish 1 GiB, against cp", 1.3, "ms", 5}, removing_the_copy(timed(publish)), removing_the_copy(timed([&] {
            run_process({"cp", {run_dir / "large.bin", copy}});
          })));
}

TEST(Artifacts, ImageToThePage) {
  const Path run_dir = default_runs_root() / "run";
  std::string image = encode_png(Bitmap({100, 100}));
  // Pads the file to exactly 20 MiB after the end of a valid small PNG. The encoded image must be
  // smaller than that, or the unsigned subtraction wraps.
  image += random_bytes((20 << 20) - image.size());
  write_file(run_dir / "outputs/large.png", image);
  AgentTaskRegistry(app_data_dir()).put(task_in(run_dir));

  test::FrontEnd page;
  const auto in_page = [&](std::string_view work) {
    // The page's own clock takes the time, so the cost of driving the page from here stays out of
    // it.
    return [&, script =
                   fmt::format("const start = performance.now(); await {}; return performance.now() - start;", work)] {
      return page.run(script, fs::canonical(run_dir / "outputs/large.png")).get<double>();
    };
  };
  compare({"preview a 20 MiB image, against fetching it", 3},
          in_page("__VEMRA__.invoke('agent_task_artifact_preview', { taskId: 'task', path: args })"),
          in_page("(await fetch(__VEMRA__.fileUrl(args))).arrayBuffer()"));
}

}  // namespace
}  // namespace vemra::bench
