/*
 * Describes a LinkedIn comment as a killed write, where one text per round is the argument, the
 * end of the idempotency key and what the site's submissions are counted by, so the three have to
 * agree.
 */
#include "support/killed_write/comment_kind.h"
#include "support/killed_write/write_kinds.h"
#include "support/linkedin/linkedin_site.h"

namespace vemra::test {

WriteKind linkedin_comment_kind(LinkedInSite& site) {
  static const std::string POST_URL = "https://www.linkedin.com/feed/update/urn:li:activity:7100000000000000001/";
  const auto text_of = [](int round) { return fmt::format("Round {} 👍\nthanks", round); };
  WriteKind kind = comment_kind("linkedin", site);
  kind.arguments = [text_of](int round) {
    return Json{{"post", POST_URL}, {"text", text_of(round)}, {"wait_seconds", 3}};
  };
  kind.idempotency_key = [&site, text_of](int round) {
    return fmt::format("linkedin:comment:{}:{}:{}", LinkedInSite::VIEWER.id, site.post(0).id, text_of(round));
  };
  kind.received = [&site, text_of](int round) {
    return static_cast<int>(std::ranges::count(site.submitted_comments(), text_of(round)));
  };
  // Under ShowsLate the site counts a comment and keeps it aside. The switch goes back to Works
  // before the kept ones are released, so that a comment sent after that is shown at once.
  kind.hide_what_is_taken = [&site](bool hide) {
    site.set({.composer = hide ? LinkedInComposer::ShowsLate : LinkedInComposer::Works});
    if (!hide) site.show_taken_comments();
  };
  kind.new_browser_every_round = true;
  return kind;
}

}  // namespace vemra::test
