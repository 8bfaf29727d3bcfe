// The site's two tool sets. Building one touches neither the page nor the network. `backend` may be null.
#pragma once

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"
#include "llm/backend.h"

namespace vemra::xhs {

// Every tool, the single steps included. Its scans download and recognise only what they are asked to.
Tools xhs_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend);
// What a task's run gets: the scans, which always download media and run OCR, the albums and the waits.
Tools xhs_macro_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend);

}  // namespace vemra::xhs
