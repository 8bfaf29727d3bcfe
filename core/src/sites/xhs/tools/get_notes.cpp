/*
 * Reads notes that the caller names directly, without a search or a profile. The references are
 * parsed first, and the login gate has to pass before a scan is set up. The notes are then read in
 * order until they run out or a blocker appears, and the scan completes the answer.
 */
#include <algorithm>

#include "sites/common/login_wait.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/scan/lean_payload.h"
#include "sites/xhs/scan/note_series.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {
namespace {

ScanOptions read_options(const XhsCall& call) {
  // This tool has no preview.
  Json input = call.input;
  input.erase("preview");
  return read_scan_options(input, call.switches, DEFAULT_DIRECT_COMMENTS);
}

Json read_notes(Scan& scan, const std::vector<DirectNoteRef>& references) {
  NoteSeries series(scan, references.size());
  for (const DirectNoteRef& reference : references) {
    series.read_direct(reference);
    if (series.blocker()) break;
  }
  const auto blocker = series.blocker();
  const Json::array_t notes = series.finish();
  const size_t successful = std::ranges::count_if(notes, [](const Json& note) { return is_ok(note); });

  Json payload = {
      {"ok", successful == references.size()},
      {"notes", notes},
      {"sampling", {{"requested", references.size()}, {"attempted", notes.size()}, {"successful", successful}}}};
  // Success is measured against the request, not the attempts. With 5 requested, 3 attempted and 2
  // successful, `ok` is false and the reason is that of the blocker which ended the loop.
  if (successful < references.size()) payload["reason"] = blocker.value_or("note_read_failed");
  return payload;
}

}  // namespace

Json get_notes_tool(const XhsCall& call) {
  const std::vector<DirectNoteRef> references = direct_note_refs(call.input);
  if (Json gate = pass_login_gate(XhsPageRuntime(call.page)); !is_ok(gate)) {
    gate["notes"] = Json::array();
    return annotate_remote_login_gate(call.page, std::move(gate));
  }

  Scan scan(call, read_options(call));
  Json payload = read_notes(scan, references);
  const size_t successful = payload["sampling"]["successful"];
  const std::string title = fmt::format("Direct note read: {}/{} notes", successful, references.size());
  return scan.answer(std::move(payload), scan_artifact("get_notes", references.front().note_id, title));
}

}  // namespace vemra::xhs
