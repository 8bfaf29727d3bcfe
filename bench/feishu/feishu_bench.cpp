/*
 * Compares the lark-cli runner with starting the same tool directly, and checks how the time to
 * rewrite citations grows with their number.
 */
#include "bench/support/report.h"
#include "connectors/feishu/answer_text.h"
#include "connectors/feishu/cli.h"
#include "platform/child_process.h"
#include "support/expectations.h"
#include "support/feishu/feishu_service.h"
#include "support/temporary_home.h"
#include "util/json_file.h"

namespace vemra::bench {
namespace {

TEST(Runner, AgainstStartingTheToolDirectly) {
  test::FeishuService::install_tool();
  const auto directly = [] {
    ChildProcess tool({test::home() / "bin/lark-cli", {"profile", "list"}}, {.output = Stream::Pipe});
    while (!tool.output().read().empty()) continue;
    // Comes after the output is read to its end, because a child that fills the pipe would block
    // and not exit.
    tool.wait();
  };
  compare({"one run of lark-cli / starting it directly", 1.5},
          timed(
              [] {
                feishu::run_cli({"profile", "list"});
              },
              10),
          timed(directly, 10));
}

Sample rewriting_citations(int count) {
  const Path run_dir = test::home() / std::to_string(count);
  Json records = Json::array();
  std::string answer;
  for (int id = 0; id < count; ++id) {
    records.push_back(
        {{"note_id", fmt::format("dy:{}", id)}, {"site", "dy"}, {"title", "A post"}, {"url", "https://a.test/"}});
    // Cites the record added just above, so each citation has its match in notes.json.
    answer += fmt::format("A claim [source](note:dy:{}). ", id);
  }
  write_json_atomic(run_dir / "notes.json", records);
  return timed([run_dir, answer] { feishu::hydrate_note_links({.run_dir = run_dir}, answer); });
}

TEST(Citations, GrowWithTheirNumber) {
  // Ten times the citations may take 15 times as long; scanning all records for each citation
  // would tend towards 100.
  compare({"rewrite 2,000 citations / 200", 15}, rewriting_citations(2000), rewriting_citations(200));
}

}  // namespace
}  // namespace vemra::bench
