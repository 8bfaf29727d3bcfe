/*
 * Opens a note by clicking its card in the feed, and closes it by ever stronger means. `open_note`
 * finds the card among those loaded, then `click_card` asks the page where to click, clicks and
 * waits, with one retry. `close_note` goes through `dismiss_note`, which tries a key press, a
 * scripted key event, the close button and the browser history in turn. A click or key press is
 * never taken as proof: `wait_for_note_state` polls the page, and its `detail_ready` decides. Both
 * directions reset the runtime's last note id, which the reader uses to spot a note that never
 * closed.
 */
#include "sites/xhs/page/note_overlay.h"

#include <algorithm>

#include "async/sleep.h"
#include "sites/xhs/page/cards.h"
#include "sites/xhs/page/diagnostics.h"
#include "util/log.h"

namespace vemra::xhs {
namespace {

constexpr Duration SCROLL_SETTLING = 180ms;
constexpr Duration LEAST_WAIT = 200ms;
constexpr Duration LEAST_HISTORY_WAIT = 1500ms;
constexpr Duration STATE_POLL = 150ms;
// Sent straight to the document, so it reaches the listeners there whichever element has the
// focus.
constexpr std::string_view DISPATCH_ESCAPE =
    "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, "
    "bubbles: true}))";
constexpr std::string_view GO_BACK = "history.back(); return {ok: true};";

bool is_shown(const Json& state) {
  return is_true_at(state, "detail_ready");
}

std::optional<XhsNoteCard> find_card(const XhsPageRuntime& runtime, const CardLocator& locator) {
  const auto cards = extract_search_cards(runtime);
  const auto named = std::ranges::find(cards, locator.note_id, &XhsNoteCard::note_id);
  // An empty id could match a card that has no id itself, so a hit counts only when an id was
  // asked for.
  if (!locator.note_id.empty() && named != cards.end()) return *named;
  // Also reached when the id was given but is not among the cards, so the card can be another note
  // than the one named.
  if (locator.index && *locator.index < cards.size()) return cards[*locator.index];
  return std::nullopt;
}

// The strategy is put together from the attempt and the part that was aimed at: "retry_" and a
// target of "cover" would give "retry_cover_click".
Json click_succeeded(std::string_view prefix, const Json& aim, const Json& state) {
  return {{"ok", true}, {"strategy", fmt::format("{}{}_click", prefix, text_at(aim, "target"))}, {"state", state}};
}

Json click_failed(const Json& state) {
  const char* error =
      is_true_at(state, "login_required")
          ? "login_required"
          : "Note overlay did not open after card-click attempts; site may be throttling or layout changed";
  return {{"ok", false}, {"strategy", "card_click_failed"}, {"state", state}, {"error", error}};
}

Json click_card(XhsPageRuntime& runtime, const Json& arguments, Duration attempt_wait) {
  // Asks the page anew each time, because a position is good only until the layout moves.
  const auto take_aim = [&] { return runtime.expect_object("clickCard", arguments); };
  const auto click_and_wait = [&](const Json& aim) {
    runtime.click(aim);
    return wait_for_note_state(runtime, NoteDetail::Ready, attempt_wait);
  };

  const Json aim = take_aim();
  if (!is_ok(aim)) {
    const std::string error = string_at(aim, "error").value_or("card_not_found");
    return {{"ok", false}, {"strategy", "card_lookup_failed"}, {"state", aim}, {"error", error}};
  }
  // From here a click is certain, so the next read starts afresh and may meet the same note
  // without a warning.
  runtime.set_last_note_id("");
  // Aiming scrolls the card into view, after which the feed may lay itself out anew.
  sleep_for(SCROLL_SETTLING);
  const Json settled_aim = take_aim();
  // If the card cannot be found the second time, the first aim is still the best one known.
  const Json state = click_and_wait(is_ok(settled_aim) ? settled_aim : aim);
  if (is_shown(state)) return click_succeeded("", aim, state);

  // Skipped when the card has gone from the page, as there is nothing left to click.
  if (const Json retry_aim = take_aim(); is_ok(retry_aim)) {
    sleep_for(SCROLL_SETTLING);
    if (const Json retried = click_and_wait(retry_aim); is_shown(retried))
      return click_succeeded("retry_", retry_aim, retried);
  }
  return click_failed(state);
}

// Only the page's state tells whether a script worked: going back may even end the evaluation.
void try_script(const XhsPageRuntime& runtime, std::string_view script) {
  log_failure("script to close a note failed", [&] { runtime.page().evaluate_action(script); });
}

// Each step runs only if the one before left the note open. `gone_within` stores its reading in
// `state` and `closed_by` reports it, so the two must be called in that order.
Json dismiss_note(const XhsPageRuntime& runtime, const Json& initial, Duration wait) {
  Json state;
  const auto gone_within = [&](Duration limit) {
    return !is_shown(state = wait_for_note_state(runtime, NoteDetail::Gone, limit));
  };
  const auto closed_by = [&](std::string_view strategy) {
    return Json{{"ok", true}, {"strategy", strategy}, {"state", state}};
  };

  runtime.page().press_key("Escape");
  if (gone_within(wait)) return closed_by("escape");
  try_script(runtime, DISPATCH_ESCAPE);
  if (gone_within(wait)) return closed_by("escape_dispatch");
  // Kept for the failure result, since the waits below overwrite `state`.
  const Json stuck = state;

  if (const Json button = runtime.expect_object("closeNote"); is_ok(button)) {
    runtime.click(button);
    if (gone_within(wait)) {
      Json result = closed_by("close_button");
      result["selector"] = text_at(button, "selector");
      return result;
    }
  }
  // Going back is right only if the note had its own address at the start; otherwise it would
  // leave the feed itself.
  if (is_true_at(initial, "on_detail_route")) {
    try_script(runtime, GO_BACK);
    // History needs longer than a key press: a `wait` of 400 ms becomes 1500 ms here.
    if (gone_within(std::max(wait, LEAST_HISTORY_WAIT))) return closed_by("history_back");
  }
  return {{"ok", false},
          {"strategy", "close_failed"},
          {"state", stuck},
          {"error", "Note modal did not close after Escape, JS-dispatch Escape, and close-button attempts"}};
}

Json concluded(const XhsPageRuntime& runtime, Json result) {
  result["url"] = runtime.current_url();
  return is_ok(result) ? result : diagnosed(runtime, std::move(result));
}

}  // namespace

Json open_note(XhsPageRuntime& runtime, const CardLocator& locator, Duration wait) {
  const auto card = find_card(runtime, locator);
  if (!card)
    return concluded(runtime, {{"ok", false}, {"strategy", "card_lookup_failed"}, {"error", "card_not_found"}});

  // A card found by its id alone is passed on with its own position as the index.
  Json arguments = {{"index", locator.index ? Json(*locator.index) : Json(card->position)}};
  if (!card->note_id.empty()) arguments["note_id"] = card->note_id;
  // Half for each of the two attempts: 6 s gives 3 s each, with the settling pauses on top. A half
  // below 200 ms is raised to that.
  Json result = click_card(runtime, arguments, wait / 2);
  // Set on failure too, so that the caller can see which card was meant.
  result["target"] = *card;
  return concluded(runtime, std::move(result));
}

Json close_note(XhsPageRuntime& runtime, Duration wait) {
  const Json initial = runtime.expect_object("noteOpen");
  // A note that is not open gets no key press, which might otherwise act on the page below.
  const Json result = is_shown(initial) ? concluded(runtime, dismiss_note(runtime, initial, wait))
                                        : Json{{"ok", true}, {"strategy", "already_closed"}, {"state", initial}};
  // A note that would not close keeps its id, so that extracting it again gives the warning.
  if (is_ok(result)) runtime.set_last_note_id("");
  return result;
}

Json wait_for_note_state(const XhsPageRuntime& runtime, NoteDetail wanted, Duration wait) {
  return runtime.read_until("noteOpen", std::max(wait, LEAST_WAIT), STATE_POLL,
                            [&](const Json& state) { return is_shown(state) == (wanted == NoteDetail::Ready); });
}

}  // namespace vemra::xhs
