/*
 * Runs a program of 100 awaited evaluate calls in a test tab and holds its time against the
 * polling periods that the calls must sit through.
 */
#include "bench/support/report.h"
#include "sites/browser_script/run/control_tab.h"
#include "sites/xhs/entities/addresses.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/xhs/xhs_site.h"

namespace vemra::test {
namespace {

TEST(BrowserScript, HundredEvaluations) {
  TlsServer server;
  const XhsSite site(server);
  const TestTab tab(server);
  tab.page()->navigate(xhs::xhs_home_url());
  const browser_script::BrowserScriptRuntime runtime = {.site = "xhs", .page = tab.page()};
  const auto run = [&] {
    browser_script::execute_program(runtime, "for (let i = 0; i < 100; ++i) await vemra.evaluate(() => 1); return 0;",
                                    {}, 60'000);
  };
  // The baseline is computed, not run: 100 × 40 = 4000 ms, so the limit is 4600 ms, or 6 ms extra
  // a call.
  bench::compare({.name = "100 evaluate calls, against their polling periods", .at_most = 1.15, .rounds = 3},
                 bench::timed(run), [] { return 100 * 40.0; });
}

}  // namespace
}  // namespace vemra::test
