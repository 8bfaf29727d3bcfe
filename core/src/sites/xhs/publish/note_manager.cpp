/*
 * Reads the creator's note list in passes and merges the cards by id until the list is known to be
 * whole. scan_until is the loop for both uses: in each pass it checks the account, runs the page
 * script, adds the answer to ManagerScan and asks the caller's condition. Before publishing,
 * completeness is the whole condition; afterwards a card must also fit the receipt. Both uses rest
 * on is_complete, since an older note missed by the first scan could later pass for the new one.
 */
#include "sites/xhs/publish/note_manager.h"

#include <algorithm>
#include <map>

#include "async/sleep.h"
#include "sites/xhs/publish/creator_page.h"
#include "util/error.h"
#include "util/failure.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

// Covers all passes together. It is checked between passes, so one slow pass can run past it.
constexpr Duration SCAN_BUDGET = 45s;
// The manager shows whole minutes, by a clock that is not ours.
constexpr Duration EARLIEST_BEFORE_RESERVATION = 90s;
constexpr Duration LATEST_AFTER_NOW = 300s;
// A manager that shows neither a card nor its count may not have drawn its list yet; taken as empty, it would make
// every older note look new. So an empty list counts only once it has stayed empty this long.
constexpr Duration EMPTY_LIST_SETTLING = 5s;

// What differs between the two scans: the pause between passes and the wording of the two errors.
struct ScanPurpose {
  Duration pause;
  const char* other_account;
  const char* unfinished;
};

constexpr ScanPurpose PRECOMMIT{500ms, "creator account changed during the precommit manager scan",
                                "precommit manager scan did not cover the complete result set"};
constexpr ScanPurpose RECONCILIATION{
    750ms, "creator account changed before reconciliation",
    "a unique post-reservation note ID was not found across the complete note-manager result set"};

// What all passes over the list have seen.
struct ManagerScan {
  // By note id.
  std::map<std::string, Json> cards;
  Json last_pass;
  // Since when the passes have shown neither a card nor the count.
  std::optional<Instant> empty_since;

  void add(Json pass) {
    // Stored first, because total() below reads the count from it.
    last_pass = std::move(pass);
    if (!member(last_pass, "cards").is_array()) throw Error("note manager did not expose structured cards");
    for (const Json& card : last_pass["cards"]) {
      // A card seen in several passes is counted once, and its latest copy is kept. Cards without
      // an id are left out.
      if (has_id(card)) cards[text_at(card, "note_id")] = card;
    }
    const bool shows_nothing = last_pass["cards"].empty() && !total();
    // Any pass that shows a card or a count stops the clock. The first empty pass starts it, and
    // further empty ones leave the start as it is.
    if (!shows_nothing) {
      empty_since.reset();
    } else if (!empty_since) {
      empty_since = Clock::now();
    }
  }

  std::optional<uint64_t> total() const { return unsigned_at(last_pass, "total_count"); }

  bool is_complete() const {
    // The count is from the last pass, the cards from all of them. With a count of 42 and 40 ids
    // collected, the scan goes on; a count of 0 is complete at once.
    if (total()) return cards.size() >= *total();
    const Json::array_t& shown = array_at(last_pass, "cards");
    // add() has set empty_since whenever there is neither a card nor a count, so this may be asked
    // only after a pass was added.
    if (shown.empty() && Clock::now() - *empty_since < EMPTY_LIST_SETTLING) return false;
    // Without a count, the pass must be at the end and must not have moved to a next page. A shown
    // card without an id also blocks completion, as the id would be missing from the result. An
    // empty list passes that last test.
    return is_true_at(last_pass, "at_end") && !is_true_at(last_pass, "next_clicked") &&
           std::ranges::all_of(shown, has_id);
  }

  static bool has_id(const Json& card) { return !text_at(card, "note_id").empty(); }
};

ManagerScan scan_until(const PageSession& page, std::string_view actor_id, const ScanPurpose& purpose,
                       const std::function<bool(const ManagerScan&)>& is_done) {
  ManagerScan scan;
  for (const Instant deadline = deadline_after(SCAN_BUDGET); Clock::now() < deadline;) {
    const Json state = creator_state(page);
    ActionActor actor;
    // An account that cannot be read yet is tried again until the deadline, whereas a different
    // account ends the scan at once.
    if (failure_of([&] { actor = actor_from_state(state); })) {
      sleep_for(CREATOR_POLL);
      continue;
    }
    if (actor.id != actor_id) throw Error(purpose.other_account);
    scan.add(page.evaluate_action(creator_script("scanNoteManager", "vemraAction")));
    if (is_done(scan)) return scan;
    sleep_for(purpose.pause);
  }
  throw Error("{}; scanned {} IDs; last state: {}", purpose.unfinished, scan.cards.size(),
              to_json_text(scan.last_pass));
}

// "2026-01-31 16:15", in China's time.
std::optional<Timestamp> parse_manager_time(std::string_view text) {
  // "2026-01-31 16:15" becomes "2026-01-31T16:15:00+08:00", which is 08:15 in UTC.
  return parse_rfc3339(join(split_whitespace(text), "T") + ":00+08:00");
}

// The card of the note that the action published, with its time in UTC, or null.
Json matching_card(const ManagerScan& scan, const ActionReceipt& receipt, std::string_view title) {
  // The receipt must hold precommit_target_ids and commit_started_at, since both are dereferenced
  // below.
  Json match;
  for (const auto& [id, card] : scan.cards) {
    if (text_at(card, "title") != title || std::ranges::count(*receipt.precommit_target_ids, id)) continue;
    const auto time = parse_manager_time(text_at(card, "published_at"));
    // A commit begun at 16:15:50 may be shown as 16:15, which looks 50 seconds early. The
    // allowance of 90 seconds takes that in and leaves 40 for a clock that runs behind.
    if (!time || *time < *receipt.commit_started_at - EARLIEST_BEFORE_RESERVATION || *time > now() + LATEST_AFTER_NOW) {
      continue;
    }
    // Two notes that fit cannot be told apart here, so none is chosen.
    if (!match.is_null()) {
      throw Error("multiple post-reservation note-manager cards match the receipt; reconciliation is ambiguous");
    }
    match = card;
    match["published_at"] = exact_time_text(*time, 0min);
  }
  return match;
}

}  // namespace

std::string note_manager_url() {
  return creator_url("/new/note-manager?source=official");
}

std::vector<std::string> collect_precommit_note_ids(const PageSession& page, std::string_view actor_id) {
  // A separate tab leaves the one with the prepared form untouched, which the commit still has to
  // click in.
  const SharedPage tab = page.create_background_sibling(note_manager_url());
  wait_for_creator(*tab);
  const ManagerScan scan = scan_until(*tab, actor_id, PRECOMMIT, &ManagerScan::is_complete);
  with_context("failed to close precommit note-manager tab", [&] { tab->close(); });

  std::vector<std::string> ids;
  for (const auto& [id, card] : scan.cards) ids.push_back(id);
  return ids;
}

Json wait_for_manager_note(const PageSession& page, const ActionReceipt& receipt, std::string_view title) {
  Json note;
  const ManagerScan scan = scan_until(page, receipt.actor.id, RECONCILIATION, [&](const ManagerScan& so_far) {
    note = matching_card(so_far, receipt, title);
    // A match alone does not end the scan, since a card not yet seen might match too and make the
    // result ambiguous.
    return !note.is_null() && so_far.is_complete();
  });
  // `note` is not null here, as scan_until returns only once the condition held and throws
  // otherwise.
  note.update({{"url", member(scan.last_pass, "url")},
               {"scanned_unique_note_ids", scan.cards.size()},
               {"reported_total_count", scan.total()},
               {"commit_started_at", exact_time_text(*receipt.commit_started_at, 0min)}});
  return note;
}

}  // namespace vemra::xhs
