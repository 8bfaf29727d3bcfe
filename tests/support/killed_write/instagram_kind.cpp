/*
 * Describes the Instagram comment to the kill tests as a set of functions of the round. Arguments,
 * key and count share `text_of`, so they agree on the text.
 */
#include "support/instagram/instagram_site.h"
#include "support/killed_write/comment_kind.h"
#include "support/killed_write/write_kinds.h"

namespace vemra::test {

WriteKind instagram_comment_kind(InstagramSite& site) {
  static constexpr std::string_view SHORTCODE = "Cof000ee";
  const auto text_of = [](int round) { return fmt::format("Round {} ☕\nthanks", round); };
  WriteKind kind = comment_kind("instagram", site);
  kind.arguments = [text_of](int round) {
    return Json{{"post", SHORTCODE}, {"text", text_of(round)}, {"wait_seconds", 3}};
  };
  kind.idempotency_key = [text_of](int round) {
    // The receipt is looked up by this key, so it must equal the one that the command itself
    // makes.
    return fmt::format("instagram:comment:{}:{}:{}", InstagramSite::VIEWER, SHORTCODE, text_of(round));
  };
  kind.received = [&site, text_of](int round) {
    return static_cast<int>(
        std::ranges::count(site.submitted_comments(), std::pair(std::string(SHORTCODE), text_of(round))));
  };
  kind.hide_what_is_taken = [&site](bool hide) {
    // Swallowing stops before the held comments are shown.
    site.set({.swallows_comments = hide});
    if (!hide) site.show_swallowed_comments();
  };
  return kind;
}

}  // namespace vemra::test
