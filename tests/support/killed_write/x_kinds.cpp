/*
 * Describes five writes on X as killed writes, each starting from the fields that x_kind sets.
 * What a round writes follows from its number alone, so the arguments, the idempotency key and the
 * site's count find the same text, post or account without sharing state. For likes and follows,
 * asking for the arguments also puts the round's target into the site's content, so that has to
 * come before the write. The functions hold the site by reference.
 */
#include "support/killed_write/write_kinds.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

constexpr double WAIT_SECONDS = 3;
const std::string REPLIED_POST = "1800000000000000002";
// On the home timeline.
const std::string TIMELINE_POST = "1800000000000000003";

// A text or id that the site has not received has no entry, and counts as 0.
int count_of(const std::map<std::string, int>& counts, const std::string& key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

// The number keeps the rounds apart, as both keys and counts use the whole text: round 3 types
// "Round 3 of the kills 👍", a line break and "second line". A site that reported the text without
// the break or the emoji would be counted as having received nothing.
std::string text_of(int round) {
  return fmt::format("Round {} of the kills 👍\nsecond line", round);
}

// The target is whatever tells one write of a kind from the next: the text for a post, the post's
// id, a colon and the text for a reply, the id for a like, the account for a follow.
std::string key(std::string_view kind, std::string_view target) {
  return fmt::format("x:{}:{}:{}", kind, X_VIEWER, target);
}

// Leaves the arguments, the key and the count of received writes empty, so each kind has to fill
// them in before a round runs.
WriteKind x_kind(XSite& site, std::string name, std::string command) {
  return {.name = std::move(name),
          .site = "x",
          .command = std::move(command),
          .keys_typed =
              [&site] {
                // Counts the key events of the site's whole input record, not those of one round,
                // so typing in a round shows as a rise over an earlier count.
                return static_cast<size_t>(
                    std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "key"; }));
              },
          .desktop_window = true};
}

// Posts and replies show what they took once `show_taken_posts` runs.
void hide_composed(XSite& site, bool hide) {
  site.set({.posts_never_show = hide});
  if (!hide) site.show_taken_posts();
}

}  // namespace

WriteKind x_post_kind(XSite& site) {
  WriteKind kind = x_kind(site, "x post", "post");
  kind.arguments = [](int round) { return Json{{"text", text_of(round)}, {"wait_seconds", WAIT_SECONDS}}; };
  kind.idempotency_key = [](int round) { return key("post", text_of(round)); };
  kind.received = [&site](int round) { return count_of(site.posts_received(), text_of(round)); };
  kind.hide_what_is_taken = [&site](bool hide) { hide_composed(site, hide); };
  return kind;
}

WriteKind x_reply_kind(XSite& site) {
  WriteKind kind = x_kind(site, "x reply on the post's page", "reply");
  kind.arguments = [](int round) {
    return Json{{"post", REPLIED_POST}, {"text", text_of(round)}, {"wait_seconds", WAIT_SECONDS}};
  };
  kind.idempotency_key = [](int round) { return key("reply", fmt::format("{}:{}", REPLIED_POST, text_of(round))); };
  // Replies are counted by text alone, whichever post they answer. Round 1 here and round 1 of the
  // timeline reply have the same text, so on one site object they would add up.
  kind.received = [&site](int round) { return count_of(site.replies_received(), text_of(round)); };
  kind.hide_what_is_taken = [&site](bool hide) { hide_composed(site, hide); };
  return kind;
}

WriteKind x_timeline_reply_kind(XSite& site) {
  WriteKind kind = x_kind(site, "x reply from the timeline", "reply");
  kind.open = "https://x.com/home";
  // An article in the page shows that the timeline has drawn its posts, which the inline reply
  // starts from; a loaded document alone would not show that.
  kind.ready = "document.querySelector('article') !== null";
  kind.arguments = [](int round) {
    return Json{{"post", TIMELINE_POST}, {"text", text_of(round)}, {"inline", true}, {"wait_seconds", WAIT_SECONDS}};
  };
  kind.idempotency_key = [](int round) { return key("reply", fmt::format("{}:{}", TIMELINE_POST, text_of(round))); };
  kind.received = [&site](int round) { return count_of(site.replies_received(), text_of(round)); };
  // It reads back the overlay closing, so an overlay that stays open holds it there.
  kind.hide_what_is_taken = [&site](bool hide) { site.set({.overlay_stays_open = hide}); };
  // Its receipt ends with what the overlay showed, and a repeat never looks for the reply.
  kind.repeat_settles = false;
  return kind;
}

WriteKind x_like_kind(XSite& site) {
  // A post of its own for every round, which nobody has liked.
  const auto post_of = [](int round) { return fmt::format("17{:017d}", round); };
  // Round 5 likes post 1700000000000000005. The padding keeps the ids at 19 digits, and the
  // leading 17 keeps them apart from the posts named above, which begin with 18.
  WriteKind kind = x_kind(site, "x like", "like");
  // Takes away the counter that x_kind set, since a like types nothing and an empty function is
  // how a kind says so.
  kind.keys_typed = nullptr;
  kind.arguments = [&site, post_of](int round) {
    // A second call for the same round would add a second post with the same id.
    site.edit([&](XContent& content) {
      content.posts.push_back({.id = post_of(round),
                               .author = "coffee_lab",
                               .text = fmt::format("Brew note of round {}.", round),
                               .published_at = "2026-12-01T08:00:00.000Z"});
    });
    return Json{{"post", post_of(round)}, {"wait_seconds", WAIT_SECONDS}};
  };
  kind.idempotency_key = [post_of](int round) { return key("like", post_of(round)); };
  kind.received = [&site, post_of](int round) { return count_of(site.likes_received(), post_of(round)); };
  kind.hide_what_is_taken = [&site](bool hide) { site.set({.likes_never_show = hide}); };
  return kind;
}

WriteKind x_hover_follow_kind(XSite& site) {
  // An account of its own for every round, not followed yet, whose post leads the home timeline.
  const auto account_of = [](int round) { return fmt::format("killed_{:03}", round); };
  WriteKind kind = x_kind(site, "x follow from a hover card", "follow");
  kind.keys_typed = nullptr;
  kind.open = "https://x.com/home";
  kind.ready = "document.querySelector('article') !== null";
  kind.arguments = [&site, account_of](int round) {
    site.edit([&](XContent& content) {
      content.accounts.push_back({account_of(round), fmt::format("Killed {}", round), "", 50'000 + round, 1});
      // Goes to the front of the posts, so the newest round's account stands above those of
      // earlier rounds. The ids begin with 16, apart from the 17 of the liked posts.
      content.posts.insert(content.posts.begin(), {.id = fmt::format("16{:017d}", round),
                                                   .author = account_of(round),
                                                   .text = fmt::format("Said in round {}.", round),
                                                   .published_at = "2026-12-02T08:00:00.000Z"});
    });
    return Json{{"profile", account_of(round)}, {"hover", true}, {"wait_seconds", WAIT_SECONDS}};
  };
  kind.idempotency_key = [account_of](int round) { return key("follow", account_of(round)); };
  kind.received = [&site, account_of](int round) { return count_of(site.follows_received(), account_of(round)); };
  kind.hide_what_is_taken = [&site](bool hide) { site.set({.follows_never_show = hide}); };
  return kind;
}

}  // namespace vemra::test
