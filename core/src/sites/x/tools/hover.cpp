/*
 * Reads a person's hover card in the X timeline and closes it again before answering.
 * read_hover_card finds the name and rests the pointer on it; the fields are copied into the
 * answer only after dismiss_hover_card has confirmed that no card is open.
 */
#include "sites/common/page/site_page.h"
#include "sites/common/results.h"
#include "sites/x/addresses.h"
#include "sites/x/stream.h"
#include "sites/x/tools/inputs.h"
#include "sites/x/tools/tools.h"

namespace vemra::x {
namespace {

// The fallback replaces only a missing key; a key that holds null is passed on as null.
Json field_or(const Json& card, std::string_view key, Json fallback) {
  return card.is_object() && card.contains(key) ? card[std::string(key)] : fallback;
}

}  // namespace

Json hover_tool(const SharedPage& shared, const Json& input, const ToolContext&) {
  const PageSession& page = *shared;
  const std::string username = parse_x_profile(required_string(input, "profile")).first;
  const Json card = read_hover_card(page, username, wait_seconds_of(input));
  if (!is_ok(card)) {
    if (is_true_at(card, "moved")) {
      try {
        dismiss_hover_card(page);
      } catch (const std::exception&) {
        // The card's own failure is what the model reads.
      }
    }
    const std::string status = text_at(card, "status");
    return failure_payload(status.empty() ? "hover_card_not_found" : status, {{"username", username}, {"card", card}});
  }
  const Json dismissal = dismiss_hover_card(page);
  // A card that stays open fails the call even though it was read, and its content goes along in
  // the payload.
  if (!is_ok(dismissal)) {
    return failure_payload("hover_card_still_open", {{"username", username}, {"card", card}, {"dismiss", dismissal}});
  }
  return {{"ok", true},
          {"username", username},
          {"display_name", field_or(card, "display_name", nullptr)},
          {"bio", field_or(card, "bio", "")},
          {"following_count", field_or(card, "following_count", nullptr)},
          {"followers_count", field_or(card, "followers_count", nullptr)},
          {"following", field_or(card, "following", false)},
          {"url", url_if_readable(page)},
          {"dismissed", true}};
}

}  // namespace vemra::x
