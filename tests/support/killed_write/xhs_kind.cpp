/*
 * Describes a comment on the site's first note as a killed write, with a text for each round that
 * the arguments, the key and the count share.
 */
#include "support/killed_write/comment_kind.h"
#include "support/killed_write/write_kinds.h"
#include "support/xhs/xhs_site.h"

namespace vemra::test {

WriteKind xhs_comment_kind(XhsSite& site) {
  site.set({.composer = SiteComposer::Works});
  const auto text_of = [](int round) { return fmt::format("第{}杯真不错\n下次还来 😀", round); };
  WriteKind kind = comment_kind("xhs", site);
  kind.arguments = [&site, text_of](int round) { return Json{{"note", site.note(0).url()}, {"text", text_of(round)}}; };
  kind.idempotency_key = [&site, text_of](int round) {
    return fmt::format("xhs:comment:{}:{}:{}", XHS_VIEWER.id, site.note(0).id, text_of(round));
  };
  // The site keeps whole comments, so the projection compares their text only, and the match is
  // exact, with the line break and the emoji.
  kind.received = [&site, text_of](int round) {
    return static_cast<int>(std::ranges::count(site.submitted_comments(), text_of(round), &SiteComment::text));
  };
  return kind;
}

}  // namespace vemra::test
