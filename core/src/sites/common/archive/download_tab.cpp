#include "sites/common/archive/download_tab.h"

#include "async/sleep.h"

namespace vemra {
namespace {

constexpr Duration COMMIT_POLL_INTERVAL = 10ms;

// A committed navigation to another site still moves the tab to another process, which answers nothing until it has
// the document.
bool stopped_in_document(const PageJavascriptSession& line) {
  try {
    line.stop_loading();
    return true;
  } catch (const Error& failure) {
    if (!is_navigation_in_progress(failure)) throw;
    return false;
  }
}

}  // namespace

// A fetch needs the page's document alone. Its scripts would call the site, start its player and perhaps move the tab,
// so none of them runs, and the tab loads no more than came before its document was there. Nor does it wait for the
// site's pace: it is none of the run's actions, and the run's next one should not wait for it.
const PageSession& DownloadTab::page() {
  if (tab_) return *tab_;
  SharedPage tab = run_tab_->create_background_sibling("about:blank");
  const PageJavascriptSession line = tab->javascript_session();
  line.execute("Emulation.setScriptExecutionDisabled", {{"value", true}});
  const auto complaint =
      fmt::format("download tab did not reach {} after {}s", address_, to_seconds(NAVIGATION_TIMEOUT));
  with_timeout(NAVIGATION_TIMEOUT, complaint, [&] {
    line.navigate(address_, std::nullopt, NO_LIMIT);
    while (!stopped_in_document(line)) sleep_for(COMMIT_POLL_INTERVAL);
  });
  tab_ = std::move(tab);
  return *tab_;
}

}  // namespace vemra
