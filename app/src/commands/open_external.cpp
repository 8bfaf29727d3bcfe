#include "commands/open_external.h"

#include "platform/opener.h"
#include "util/error.h"

namespace vemra {

void open_external(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) throw Error("refusing to open non-web url: {}", url);
  with_context(fmt::format("failed to open {}", url), [url] { open_with_default_application(url); });
}

}  // namespace vemra
