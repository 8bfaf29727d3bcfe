#include "support/killed_write/write_kinds.h"
#include "support/xhs/xhs_site.h"

namespace vemra::test {

WriteKind xhs_comment_kind(XhsSite& site) {
  site.set({.composer = SiteComposer::Works});
  const auto text_of = [](int round) { return fmt::format("第{}杯真不错\n下次还来 😀", round); };
  return {
      .name = "xhs comment",
      .site = "xhs",
      .command = "comment",
      .arguments =
          [&site, text_of](int round) {
            return Json{{"note", site.note(0).url()}, {"text", text_of(round)}};
          },
      .idempotency_key =
          [&site, text_of](int round) {
            return fmt::format("xhs:comment:{}:{}:{}", XHS_VIEWER.id, site.note(0).id, text_of(round));
          },
      .received =
          [&site, text_of](int round) {
            return static_cast<int>(std::ranges::count(site.submitted_comments(), text_of(round), &SiteComment::text));
          },
      .keys_typed =
          [&site] {
            return static_cast<size_t>(
                std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "key"; }));
          }};
}

}  // namespace vemra::test
