#pragma once

#include <string>
#include <string_view>

#include "net/url.h"
#include "util/json.h"

namespace vemra::github {

struct PreparedReadme {
  // The body, without embedded content and with absolute links. In place of its address, each picture has its position
  // in `media` as `data-github-image`; one without an address is left out. The page still sanitises it.
  std::string html;
  // One item for each distinct picture: "loading" if it may be downloaded, else "failed".
  Json::array_t media;
  std::string text;
};

// `html` is a README as GitHub renders it.
PreparedReadme prepare_html(std::string_view html, const Url& image_base, const Url& link_base);

}  // namespace vemra::github
