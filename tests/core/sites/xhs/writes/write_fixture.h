/*
 * Runs one of the site's commands against a browser page and gives back the "data" part of its
 * result, from which the stored receipt of an action can be looked up. The server is declared
 * before the tab that uses it, so the tab is destroyed first.
 */
#pragma once

#include <algorithm>

#include "sites/common/actions/action_store.h"
#include "sites/xhs/commands/table.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/tls_server.h"

namespace vemra::test {

// The site's commands on a tab of a real browser.
struct XhsWrites : testing::Test {
  static Json run_on(const SharedPage& page, std::string_view command, const Json& arguments) {
    // The name must be in the table, because the search result is dereferenced as it stands.
    return std::ranges::find(xhs::xhs_commands(), command, &SiteCommand::name)->handler(page, arguments, {})["data"];
  }
  Json run(std::string_view command, const Json& arguments) const { return run_on(tab->page(), command, arguments); }
  ActionReceipt receipt_of(const Json& result) const { return store.load(text_at(result, "action_id")); }

  TlsServer server;
  std::optional<TestTab> tab{server};
  const ActionStore store = ActionStore::open_default();
};

}  // namespace vemra::test
