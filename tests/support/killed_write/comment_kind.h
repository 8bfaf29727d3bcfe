// What the comment writes of the sites share. Include it beside the site's own fixture.
#pragma once

#include "support/killed_write/killed_write.h"
#include "support/site/input_log.h"

namespace vemra::test {

// A comment with a text of its own each round, on a site whose page reports the keys that reach it to `site.input()`.
// The caller adds the arguments, the key, what the site received and how it holds a comment back.
template <typename Site>
WriteKind comment_kind(std::string site_id, Site& site) {
  return {.name = site_id + " comment", .site = site_id, .command = "comment", .keys_typed = [&site] {
            return static_cast<size_t>(
                std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "key"; }));
          }};
}

}  // namespace vemra::test
