/*
 * Times the browser tool with a page script of at least 100,000 characters against two evaluations
 * made directly on the same page. The skills are copied to the test home and the environment
 * variable is pointed there, so the script can be enlarged without changing the fixture.
 */
#include "bench/support/report.h"
#include "sites/common/skills/browser_tool.h"
#include "support/expectations.h"
#include "support/paths.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"

namespace vemra::bench {
namespace {

TEST(BrowserTool, WithALargePageScript) {
  const Path skills = test::home() / "skills";
  fs::copy(test::fixture_path("site_skills"), skills, fs::copy_options::recursive);
  test::set_env("VEMRA_SITE_SKILLS_DIR", skills);
  std::string script = read_file(skills / "tiktok/page_scripts.js");
  // The current length goes into each function's name, and it grows with every addition, so no two
  // of the added functions share a name.
  while (script.size() < 100'000)
    script += fmt::format("function read{}(row) {{ return row.textContent.trim(); }}\n", script.size());
  write_file(skills / "tiktok/page_scripts.js", script);

  test::TlsServer server;
  server.serve("www.tiktok.com", [](const test::Request&, test::Response& response) { response.send_html("Videos"); });
  const test::TestTab tab(server);
  const PageSession& page = *tab.page();
  page.navigate("https://www.tiktok.com/");

  // The script is passed as an argument, so its own braces are not read as format fields; only the
  // wrapper's need doubling.
  const std::string expression = fmt::format("(async () => {{\n{}\nreturn await window.Feed.detail();\n}})()", script);
  const auto two_evaluations = [&] {
    page.page_info();
    page.evaluate_json_raw(expression);
  };
  compare({"browser tool with a 100 KB script / its two evaluations", 1.3},
          timed(
              [&] {
                run_site_browser_tool(page, {"tiktok", "videoDetail"});
              },
              20),
          timed(two_evaluations, 20));
}

}  // namespace
}  // namespace vemra::bench
