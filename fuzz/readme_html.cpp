// A README as GitHub renders it, prepared for the preview. What comes out must read again without the embedded content
// that was taken out, and with only absolute web links.
#include "sites/github/preview/readme_html.h"

#include "formats/html/document.h"
#include "input.h"

namespace {

constexpr std::string_view DROPPED[] = {"script", "style", "iframe", "object", "embed", "video", "audio",
                                        "source", "link",  "meta",   "base",   "svg",   "form"};

void check(const vemra::HtmlNode& node) {
  if (std::ranges::find(DROPPED, node.tag) != std::end(DROPPED)) abort();
  const auto href = node.tag == "a" ? node.attribute("href") : std::nullopt;
  if (href && !href->starts_with('#')) {
    const auto url = vemra::Url::try_parse(*href);
    if (!url || !url->is_http_or_https()) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vemra::Url images = vemra::Url::parse("https://raw.githubusercontent.com/owner/repo/HEAD/");
  static const vemra::Url links = vemra::Url::parse("https://github.com/owner/repo/blob/HEAD/");
  try {
    const vemra::github::PreparedReadme readme = vemra::github::prepare_html(vemra::text_of(data, size), images, links);
    const vemra::HtmlDocument again(readme.html);
    check(again.root());
    for (const vemra::HtmlNode& node : again.root().descendants()) check(node);
  } catch (const vemra::Error&) {
  }
  return 0;
}
