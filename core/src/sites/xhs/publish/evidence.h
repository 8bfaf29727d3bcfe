// The files that a step leaves in its action's evidence folder. Only their owner can read them.
#pragma once

#include "cdp/page/page_session.h"

namespace vemra::xhs {

void write_evidence(const Path& file, const Json& report);
void save_evidence_screenshot(const Path& file, const PageSession& page);

}  // namespace vemra::xhs
