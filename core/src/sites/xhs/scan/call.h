#pragma once

#include "agent/tool/context.h"
#include "cdp/page/page_session.h"
#include "llm/backend.h"
#include "sites/xhs/history/history_store.h"
#include "sites/xhs/scan/options.h"

namespace vemra::xhs {

// One call of one of the site's tools, with what its tool set shares.
struct XhsCall {
  const Json& input;
  const ToolContext& context;
  const PageSession& page;
  XhsHistoryStore& history;
  // The model that describes pictures, or null.
  SharedBackend backend;
  ScanSwitches switches;
};

}  // namespace vemra::xhs
