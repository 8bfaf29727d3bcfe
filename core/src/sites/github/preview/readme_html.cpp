/*
 * Rewrites a rendered README for display in a preview and gathers its pictures into a list. One
 * walk over the nodes swaps each picture's address for its index in that list and resolves the
 * links. The HTML and the text are taken from the body afterwards, so they show those changes.
 */
#include "sites/github/preview/readme_html.h"

#include <unordered_map>

#include "config/hosts.h"
#include "formats/html/selector.h"
#include "sites/github/addresses.h"
#include "util/text.h"

namespace vemra::github {
namespace {

// Gives nothing if `source` does not resolve or media_allowed refuses it. On GitHub's own host,
// "/o/r/blob/main/a.png" becomes "/o/r/raw/main/a.png".
std::optional<std::string> download_url(const Url& base, std::string_view source) {
  const auto url = base.resolve(source);
  if (!url || !media_allowed(*url)) return std::nullopt;
  std::string address = url->str();
  // A file's page is not the file.
  if (url->host() == hosts::GITHUB && contains(url->path(), "/blob/"))
    address.replace(address.find("/blob/"), 6, "/raw/");
  return address;
}

class ImageList {
 public:
  explicit ImageList(const Url& base) : base_(base) {}

  size_t position_of(const HtmlNode& image) {
    const std::string_view source = image.attribute("src").value_or("");
    const auto url = download_url(base_, source);
    // The current size is the index that push_back fills next. With three items listed, a new
    // address gets 3, while a repeated one keeps its earlier number, as emplace does not
    // overwrite.
    const auto [entry, is_new] = positions_.emplace(url ? *url : source, items.size());
    if (is_new) {
      items.push_back({{"kind", "image"},
                       {"source_url", entry->first},
                       {"alt", image.attribute("alt").value_or("")},
                       {"download_state", url ? "loading" : "failed"},
                       {"download_error", url ? Json() : Json("Image URL is not on GitHub's media hosts")}});
    }
    return entry->second;
  }

  Json::array_t items;

 private:
  const Url& base_;
  std::unordered_map<std::string, size_t> positions_;
};

// An empty address is the README's own, which is no picture: the element becomes an empty run of text.
void leave_out(HtmlNode& image) {
  image.tag.clear();
  image.attributes.clear();
}

void mark_image(HtmlNode& image, size_t position) {
  // With `srcset` left in, a browser could still load the picture from its own address.
  image.remove_attributes({"src", "srcset", "style", "data-canonical-src"});
  image.set_attribute("data-github-image", std::to_string(position));
}

// A link that does not resolve to a web address loses it, as one to another scheme does.
void make_absolute(HtmlNode& link, const Url& base) {
  const auto href = link.attribute("href");
  // Resolved against the base, a link such as "#usage" would lead out of the preview.
  if (!href || href->starts_with('#')) return;
  const auto url = base.resolve(*href);
  url && url->is_http_or_https() ? link.set_attribute("href", url->str()) : link.remove_attributes({"href"});
}

}  // namespace

PreparedReadme prepare_html(std::string_view html, const Url& image_base, const Url& link_base) {
  HtmlDocument document(html, {"script", "style", "iframe", "object", "embed", "video", "audio", "source", "link",
                               "meta", "base", "svg", "form"});
  ImageList images(image_base);
  for (HtmlNode& node : document.nodes()) {
    // Clearing the tag also makes the next check skip this node, so it gets no item in the list.
    if (node.tag == "img" && is_blank(node.attribute("src").value_or(""))) leave_out(node);
    if (node.tag == "img") mark_image(node, images.position_of(node));
    if (node.tag == "a") make_absolute(node, link_base);
  }
  // A frameset has none.
  const HtmlNode* body = select_first(document.root(), "body");
  if (!body) return {};
  return {outer_html(*body), std::move(images.items), collapse_whitespace(body->text())};
}

}  // namespace vemra::github
