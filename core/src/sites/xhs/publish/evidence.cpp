/*
 * Writes an action's reports and screenshots with owner-only access, replacing a report atomically
 * so that no half-written JSON is left under its name.
 */
#include "sites/xhs/publish/evidence.h"

#include "util/json_file.h"

namespace vemra::xhs {

void write_evidence(const Path& file, const Json& report) {
  write_json_atomic(file, report, {.access = FileAccess::OwnerOnly});
}

void save_evidence_screenshot(const Path& file, const PageSession& page) {
  write_file(file, page.screenshot_png(), {.access = FileAccess::OwnerOnly});
}

}  // namespace vemra::xhs
