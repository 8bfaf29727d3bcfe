/*
 * Builds the record of an article, identified by a hash of what stays stable between readings, and
 * returns null unless it has a title, a text and an address on the expected host. Its pictures
 * start as downloads on their way, and `merge_post_record` later carries over the files already
 * saved.
 */
#include "config/hosts.h"
#include "net/url.h"
#include "sites/common/archive/builders.h"
#include "sites/common/archive/post_record.h"
#include "util/digest.h"

namespace vemra {
namespace {

// What stays the same from a search result to a later read, although the address's query does not.
std::string identity_of(const Json& article, const Url& url) {
  // The first of these that is there decides. The paths "/s/abc?x=1" and "/s/abc?x=2" both give
  // "/s/abc", while the last resort changes as soon as author, title or text does.
  if (const auto id = non_blank_at(article, "article_id")) return *id;
  if (url.path().starts_with("/s/")) return url.path();
  return fmt::format("{}\n{}\n{}", text_of(article, "author"), text_of(article, "title"), text_of(article, "text"));
}

Json image_item(const Json& image) {
  // The item has no `src` yet. `source_url` is what a merge compares to find the same picture in
  // an older record.
  Json item = {{"kind", "image"}, {"source_url", member(image, "url")}, {"download_state", "loading"}};
  for (const char* key : {"alt", "width", "height"}) item[key] = member(image, key);
  return item;
}

}  // namespace

Json weixin_record(std::string_view site, const Json& article) {
  const std::string_view address = text_of(article, "url");
  const std::string_view title = text_of(article, "title");
  const std::string_view text = text_of(article, "text");
  const auto url = Url::try_parse(address);
  if (bool_at(article, "ok") == false || title.empty() || text.empty()) return {};
  if (!url || url->host() != hosts::WEIXIN_ARTICLES) return {};

  Json record = base_record({site, sha256_hex(identity_of(article, *url)), address, std::string(title), text});
  insert_author(record, {.name = text_of(article, "author")});
  if (const auto& avatar = text_at(article, "author_avatar"); !avatar.empty())
    record["author"]["avatar_source"] = avatar;
  if (const Json& blocks = member(article, "blocks"); blocks.is_array()) record["article_blocks"] = blocks;
  // The order is kept, because the article's blocks refer to pictures by position.
  for (const Json& image : array_at(article, "images")) record["media"].push_back(image_item(image));
  insert_posted_at(record, text_of(article, "published_at"));
  record["level"] = "deep";
  return record;
}

}  // namespace vemra
