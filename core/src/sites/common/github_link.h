// What a GitHub link stands for. The archive needs to know, as well as the site.
#pragma once

#include <string>
#include <string_view>

#include "net/url.h"

namespace vemra::github {

// Whether it is https on the default port, without credentials.
bool is_plain_https(const Url& url);
// The address of a repository's or a person's page.
std::string web_url(std::string_view name);

struct PreviewTarget {
  enum class Kind { Repository, Profile, Page };

  Kind kind;
  // "OWNER/REPOSITORY", a login, or a page's address. It keeps the link's letter case.
  std::string name;
  // On the web host, whichever host the link named.
  std::string url;
};

// A link to anything inside a repository stands for that repository. Fails for a link that is not GitHub's.
PreviewTarget target(std::string_view link);

}  // namespace vemra::github
