/*
 * Reads the creator site and turns what it shows into checked values. creator_state is the single
 * read that the waiting functions repeat, and actor_from_state works on such a state without
 * touching the page again. The publish button is instead looked up through the page session, which
 * supplies the node id and coordinates that a click needs. A missing identity or an unusable
 * button is thrown as an error, not returned as an empty value.
 */
#include "sites/xhs/publish/creator_page.h"

#include "async/sleep.h"
#include "config/hosts.h"
#include "embedded/xhs_creator.h"
#include "util/digest.h"
#include "util/error.h"
#include "util/failure.h"

namespace vemra::xhs {
namespace {

// Stored receipts depend on it.
constexpr std::string_view ACCOUNT_LABEL = "vemra-xhs-creator-account-id-v1";

// Blank text counts as missing, so a half-drawn page cannot yield a fingerprint made of empty
// parts.
std::string identifying_text(const Json& state, std::string_view key, std::string_view what) {
  if (auto text = non_blank_at(state, key)) return std::move(*text);
  throw Error("could not identify the {}", what);
}

}  // namespace

std::string creator_url(std::string_view path) {
  return fmt::format("https://{}{}", hosts::XHS_CREATOR, path);
}

std::string publish_page_url() {
  return creator_url("/publish/publish?source=official");
}

// The script is an expression whose value carries the functions. `argument` goes in unquoted, so a
// text value must bring its own quotes.
std::string creator_script(std::string_view function, std::string_view argument) {
  return fmt::format("({}).{}({})", embedded::XHS_CREATOR.at("creator.js"), function, argument);
}

Json creator_state(const PageSession& page) {
  Json state = page.evaluate_json(creator_script("creatorState"));
  // This comes from the browser session and not from the script, and actor_from_state fails
  // without it.
  state["browser_context_id"] = page.browser_context_id();
  return state;
}

Json wait_for_state(const PageSession& page, Duration limit, std::string_view label,
                    const std::function<bool(const Json&)>& condition) {
  Json state;
  const bool reached = poll_until(limit, CREATOR_POLL, [&] {
    // After a failed read the state becomes null, so that `condition` is not tested on an older
    // one. The login check stands outside failure_of, which would otherwise swallow its error and
    // keep polling.
    if (failure_of([&] { state = creator_state(page); })) state = nullptr;
    if (is_true_at(state, "login_required")) throw Error("Xiaohongshu creator account is logged out");
    return condition(state);
  });
  if (!reached) throw Error("{}; last state: {}", label, to_json_text(state));
  return state;
}

Json wait_for_creator(const PageSession& page, Duration limit) {
  return wait_for_state(page, limit, "creator account did not become ready",
                        [](const Json& state) { return !text_at(state, "actor").empty(); });
}

ActionActor actor_from_state(const Json& state) {
  const std::string name = identifying_text(state, "actor", "logged-in creator account");
  const std::string profile = identifying_text(state, "browser_context_id", "Chrome profile context");
  const std::string avatar = identifying_text(state, "actor_avatar", "visible creator avatar");
  // The zero bytes keep the parts apart: without them, "ab" and "c" would hash like "a" and "bc".
  // A change to the order, the separator or the label changes the ids, and stored receipts would
  // no longer match their accounts. A new name or avatar also gives a new id.
  const std::string fields = fmt::format("{1}{0}{2}{0}{3}{0}{4}", '\0', ACCOUNT_LABEL, profile, name, avatar);
  return {"xhs-creator:" + sha256_hex(fields), name};
}

Json find_publish_control(const PageSession& page) {
  const Json control = page.flattened_exact_text_button("发布", "bg-red");
  if (!is_true_at(control, "ok") || is_true_at(control, "disabled") || !is_true_at(control, "hit_owned")) {
    throw Error("final publish control is not enabled or is obscured");
  }
  // Commit compares the node id between two reads and clicks at x and y, so all three must be
  // present.
  if (!integer_at(control, "backend_node_id") || !number_at(control, "x") || !number_at(control, "y")) {
    throw Error("final publish control is missing stable CDP identity or coordinates");
  }
  return control;
}

}  // namespace vemra::xhs
