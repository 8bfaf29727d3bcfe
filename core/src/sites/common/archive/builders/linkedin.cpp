/*
 * Builds an archive record from a search result or an opened post, and returns null when the id or
 * address is missing. Both take the same path through `base_record`, `insert_author` and
 * `media_items`, but only the detail read ends in `finish_detail_record`, which sets `saved` and
 * the "deep" level.
 */
#include "sites/common/archive/builders.h"
#include "sites/common/archive/media_items.h"
#include "sites/common/archive/post_record.h"

namespace vemra {

// A result of any kind but "post" gives null, even if it has an id and an address.
Json linkedin_search_record(std::string_view site, const Json& result) {
  const std::string_view id = text_of(result, "id");
  const std::string_view url = text_of(result, "url");
  if (text_at(result, "kind") != "post" || id.empty() || url.empty()) return {};

  // A search result is headed by its author's name.
  const std::string_view name = text_of(result, "title");
  const std::string_view text = text_of(result, "snippet", "subtitle");
  Json record = base_record({site, id, url, title_from(text, name), text});
  insert_author(record, {.name = name});
  record["media"] = media_items(array_at(result, "media"));
  return record;
}

Json linkedin_detail_record(std::string_view site, const Json& post) {
  const std::string_view id = text_of(post, "post_id");
  const std::string_view url = text_of(post, "url");
  if (!is_true_at(post, "ok") || id.empty() || url.empty()) return {};

  const Json& author = member(post, "author");
  const Json& engagement = member(post, "engagement");
  const std::string_view text = text_of(post, "text");
  Json record = base_record({site, id, url, title_from(text, text_of(author, "name")), text});
  insert_author(record, {text_of(author, "name"), text_of(author, "profile_id"), text_of(author, "url")});
  // The counts are read as text here, so they go through `parse_metric` and not `unsigned_at`.
  insert_stats(record, {.likes = parse_metric(text_of(engagement, "reactions")),
                        .comments = parse_metric(text_of(engagement, "comments"))});
  finish_detail_record(record, media_items(array_at(post, "media")));
  return record;
}

}  // namespace vemra
