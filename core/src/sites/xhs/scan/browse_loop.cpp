/*
 * Reads the cards of a search one at a time until enough notes are collected or something forces a
 * stop. Each `pass` checks the time and the address, extracts the cards, and takes the one at
 * `card_index_`. An empty `Step` asks for another pass, and a `BrowseStop` ends the loop. Failures
 * along the way become stop reasons or, for a blank page, one repeated search. The scan, the
 * series and the search belong to the caller and must outlive the loop.
 */
#include "sites/xhs/scan/browse_loop.h"

#include "async/sleep.h"
#include "sites/xhs/entities/seen_cards.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/cards.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/navigation.h"
#include "sites/xhs/page/search.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr std::chrono::seconds BROWSE_BUDGET = 720s;
constexpr int MAX_FAILURES_IN_A_ROW = 3;
constexpr int MAX_REREADS = 3;
constexpr Duration REREAD_PAUSE = 800ms;

// Empty when the loop goes on.
using Step = std::optional<BrowseStop>;

// It reads the whole listing anew before each card, and relies on the cards keeping their order.
class BrowseLoop {
 public:
  BrowseLoop(Scan& scan, NoteSeries& series, ShownSearch& search) : scan_(scan), series_(series), search_(search) {}

  Step pass() {
    // Tested only between passes, so a note that is being read is finished even if the time runs
    // out meanwhile.
    if (Clock::now() >= deadline_) return time_out();
    if (const std::string here = url(); !contains(here, "/search_result")) {
      log("search_route_lost", {{"url", here}, {"notes_preserved", note_count()}});
      return BrowseStop{"search_route_lost", "search left the results page"};
    }

    std::vector<XhsNoteCard> cards;
    try {
      cards = extract_search_cards(scan_.runtime);
    } catch (const std::exception& failure) {
      return handle_unreadable_listing(failure.what());
    }
    // The index counts cards already taken. With 20 cards on the page, index 20 means that the
    // listing has nothing new yet.
    if (card_index_ >= cards.size()) return await_more_cards();
    // Any card found renews the allowance of rereads, so it applies to each wait and not to the
    // whole loop.
    empty_reads_ = 0;
    const XhsNoteCard& card = cards[card_index_++];
    // The index has moved on already, so a card that was seen before costs one pass and is not
    // read again.
    return seen_.insert(card) ? read(card) : std::nullopt;
  }

 private:
  Step time_out() const {
    log("search_timeout", {{"timeout_seconds", BROWSE_BUDGET.count()}, {"notes_attempted", note_count()}});
    return BrowseStop{"search_timeout", fmt::format("search browse phase exceeded {}s", BROWSE_BUDGET.count())};
  }

  Step read(const XhsNoteCard& card) {
    const std::string url_before = url();
    log("note_started", {{"item_index", note_count() + 1},
                         {"source_position", card.position},
                         {"note_id", card.note_id},
                         {"url", url_before}});
    const Json closed = series_.read_card(card);
    // Relies on `read_card` adding one entry for this card, skipped and failed ones included;
    // otherwise the result of an earlier note would be judged here.
    const Json& item = series_.notes().back().item;
    // A skipped note ends a row of failures just as a good one does: failed, failed, skipped,
    // failed leaves the count at 1.
    failures_in_a_row_ = is_ok(item) || item.contains("skipped") ? 0 : failures_in_a_row_ + 1;
    log_closed(card, closed, url_before);

    // A blocker goes before the failure count, since it names the cause more exactly.
    if (const auto blocker = series_.blocker()) return BrowseStop{*blocker};
    if (failures_in_a_row_ < MAX_FAILURES_IN_A_ROW) return std::nullopt;
    return BrowseStop{"consecutive_note_failures",
                      fmt::format("{} consecutive notes failed to open or read", failures_in_a_row_)};
  }

  Step await_more_cards() {
    // Three empty reads are each followed by a pause, 2.4 seconds in all. The fourth goes on to
    // find out why there are no cards.
    if (empty_reads_++ < MAX_REREADS) {
      sleep_for(REREAD_PAUSE);
      return std::nullopt;
    }
    const Json page = diagnosed(scan_.runtime, {{"ok", false}});
    const auto blocker = recovery_blocker(page);
    // Nothing is in the way, so the results have run out. That is a normal end, without a reason.
    if (!blocker) return BrowseStop{};
    log("search_blocked", {{"reason", *blocker}, {"url", url()}, {"notes_attempted", note_count()}});
    // The marker of a security check is preferred; the one for a rate limit is used only without
    // it.
    const auto marker = string_at(page, "security_verification_marker");
    return BrowseStop{*blocker, marker ? marker : string_at(page, "rate_limit_marker")};
  }

  Step handle_unreadable_listing(const std::string& error) {
    // Read again, because the page may have moved since `pass` looked at its address.
    const std::string here = url();
    log("search_page_read_failed",
        {{"url", here}, {"error", error}, {"recovery_already_attempted", recovery_attempted_}});
    // Only a blank page is worth a new search. On any other address the error is passed on as the
    // reason to stop.
    if (here != "about:blank") return BrowseStop{"search_page_read_failed", error};
    // `exchange` sets the flag and gives its old value, so the first blank page passes and a
    // second one ends the loop. The flag is set before the attempt, so a failed recovery counts
    // too.
    if (std::exchange(recovery_attempted_, true)) return BrowseStop{"page_lost", error};
    return recover();
  }

  // Success gives an empty step, and the next pass reads the new listing. The time spent here
  // counts against the same deadline.
  Step recover() {
    const Instant started = Clock::now();
    log("search_recovery_started", {{"reason", "about_blank"}});
    try {
      search_again();
    } catch (const std::exception& failure) {
      log("search_recovery_failed",
          {{"recovery_ms", millis_since(started)}, {"url", url()}, {"error", failure.what()}});
      return BrowseStop{"page_recovery_failed", failure.what()};
    }
    log("search_recovery_succeeded",
        {{"recovery_ms", millis_since(started)}, {"url", url()}, {"notes_preserved", note_count()}});
    return std::nullopt;
  }

  // The new listing is taken from its start; the cards that were read stay seen.
  void search_again() {
    Json result = search_notes(scan_.runtime, search_.query, {.filters = search_.filters});
    if (!is_ok(result)) throw Error(reason_or(result, "search_recovery_failed"));
    // The filters must be taken out before the result is moved away in the next line.
    search_.filter_result = member(result, "filters");
    search_.result = std::move(result);
    card_index_ = 0;
    empty_reads_ = 0;
  }

  // Must run after `read` has updated the failure count, as the logged number includes this note.
  // A note's `reason` is preferred to its `error`.
  void log_closed(const XhsNoteCard& card, const Json& closed, const std::string& url_before) const {
    const auto& [item, timing] = series_.notes().back();
    log("note_closed", {{"item_index", note_count()},
                        {"note_id", card.note_id},
                        {"note_ok", bool_at(item, "ok")},
                        {"note_reason", string_at(item, item.contains("reason") ? "reason" : "error")},
                        {"consecutive_failures", failures_in_a_row_},
                        {"total_ms", timing.handling.length_ms()},
                        {"close_ms", timing.close_ms},
                        {"close_ok", bool_at(closed, "ok")},
                        {"close_strategy", string_at(closed, "strategy")},
                        {"close_error", string_at(closed, "error")},
                        {"url_before_note", url_before},
                        {"url_after_close", url()}});
  }

  void log(std::string_view event, Json fields) const {
    fields["elapsed_ms"] = series_.elapsed_ms();
    append_search_debug_event(scan_.call.context, event, std::move(fields));
  }

  std::string url() const { return url_if_readable(scan_.runtime.page()); }
  size_t note_count() const { return series_.notes().size(); }

  Scan& scan_;
  NoteSeries& series_;
  ShownSearch& search_;
  // Starts with the construction of the loop and is never extended.
  const Instant deadline_ = deadline_after(BROWSE_BUDGET);
  SeenCards seen_;
  size_t card_index_ = 0;
  int empty_reads_ = 0;
  int failures_in_a_row_ = 0;
  bool recovery_attempted_ = false;
};

}  // namespace

// The target counts entries in `series`, so notes from before the call and failed ones count as
// well. If there are enough at the start, no pass is made.
BrowseStop run_browse_loop(Scan& scan, NoteSeries& series, ShownSearch& search, size_t target) {
  BrowseLoop loop(scan, series, search);
  while (series.notes().size() < target) {
    if (Step stop = loop.pass()) return std::move(*stop);
  }
  return {};
}

}  // namespace vemra::xhs
