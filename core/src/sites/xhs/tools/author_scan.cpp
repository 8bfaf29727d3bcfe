/*
 * Scans one author: opens the profile, reads its note cards, then reads the notes themselves or,
 * in a preview, stops at the cards. A profile that does not open is answered at once, without
 * `Scan::answer`. Otherwise sampling, profile and notes are gathered in one payload, which
 * `Scan::answer` completes.
 */
#include "sites/common/call_media.h"
#include "sites/common/login_wait.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/navigation.h"
#include "sites/xhs/page/profile.h"
#include "sites/xhs/scan/lean_payload.h"
#include "sites/xhs/scan/note_series.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {
namespace {

std::optional<GridScrolling> scrolling_for(std::optional<size_t> limit) {
  if (!limit) return std::nullopt;
  return GridScrolling{.max_cards = *limit, .max_stalls = 3, .pause = 900ms};
}

Json open_failure(const XhsCall& call, Json payload, const Json& open) {
  payload.update({{"ok", false}, {"reason", reason_or(open, "open_profile_failed")}});
  copy_diagnostics(payload, open);
  return annotate_remote_login_gate(call.page, std::move(payload));
}

// The blocker is checked after each card, so the card that met it has gone through the series too.
// The later cards stay unread, and `finish` still hands over what was read before.
void read_notes(Scan& scan, const std::vector<XhsNoteCard>& cards, Json& payload) {
  NoteSeries series(scan, cards.size());
  for (const XhsNoteCard& card : cards) {
    series.read_card(card);
    if (const auto blocker = series.blocker()) {
      payload.update({{"ok", false}, {"reason", *blocker}});
      break;
    }
  }
  payload["notes"] = series.finish();
}

ArtifactInfo artifact_for(const std::string& author_id, const XhsAuthorProfile& profile) {
  const std::string& name = profile.display_name.empty() ? author_id : profile.display_name;
  return scan_artifact("author_scan", author_id, fmt::format("Author scan: {} ({} notes)", name, profile.notes.size()));
}

}  // namespace

Json author_scan_tool(const XhsCall& call) {
  const auto author_id = non_blank_at(call.input, "author_id");
  if (!author_id) throw Error("missing author_id");
  const auto limit = note_limit(call.input);
  Scan scan(call, read_scan_options(call.input, call.switches, DEFAULT_CARD_COMMENTS));

  // `notes` starts as an empty array, so a failed open and a preview both answer with one.
  Json payload = {{"ok", true}, {"author_id", *author_id}, {"notes", Json::array()}};
  const Json open = open_profile(scan.runtime, *author_id);
  if (!is_ok(open)) return open_failure(call, std::move(payload), open);

  const XhsAuthorProfile profile = read_profile(scan.runtime, scrolling_for(limit));
  payload["sampling"] = {{"num_notes", limit}, {"collected", profile.notes.size()}, {"preview", scan.options.preview}};
  payload["profile"] = profile.to_value();
  // `cards` refers into the payload, so the history marks and the OCR of covers land in the answer
  // itself, while the notes are read from `profile`.
  Json& cards = payload["profile"]["note_cards"];
  call.history.annotate_cards(cards);
  if (!scan.options.preview) {
    read_notes(scan, profile.notes, payload);
  } else if (scan.options.ocr) {
    ocr_card_covers(call.context, cards, xhs_home_url());
  }
  return scan.answer(std::move(payload), artifact_for(*author_id, profile));
}

}  // namespace vemra::xhs
