/*
 * Builds a record from one reading of a podcast episode, with either the start of its summary or
 * its `dek` as the content, and returns null without a slug and an address.
 */
#include "sites/common/archive/builders.h"
#include "sites/common/archive/post_record.h"

namespace vemra {
namespace {

std::string summary_text(const Json& episode) {
  const bool continued = member(episode, "next_offset").is_number();
  return fmt::format("TL;DR{}\n{}", continued ? " (continued)" : "", text_at(episode, "content"));
}

}  // namespace

Json podcast_episode_record(std::string_view site, const Json& episode) {
  const auto slug = string_at(episode, "slug");
  const auto url = string_at(episode, "url");
  if (!slug || !url) return {};

  // Only the start of the "tldr" section becomes the content: a reading of that section at offset
  // 400 falls back to `dek`.
  const bool opens_summary = text_at(episode, "section") == "tldr" && unsigned_at(episode, "offset") == 0u;
  const std::string content = opens_summary ? summary_text(episode) : text_at(episode, "dek");
  const Json& show = member(episode, "shows");
  Json record = base_record({site, *slug, *url, std::string(text_of(episode, "display_title", "title")), content});
  insert_author(record, {.name = text_of(show, "name")});
  if (const auto avatar = string_at(episode, "show_avatar_url")) record["author"]["avatar"] = *avatar;
  insert_posted_at(record, text_of(episode, "published_at", "date"));
  record["source_url"] = member(episode, "source_url");
  record["source_label"] = member(episode, "source_label");
  record["podcast_hosts"] = member(show, "hosts");
  record["podcast_language"] = member(episode, "requested_language");
  record["podcast_tldr_next_offset"] = member(episode, "next_offset");
  // `merge_post_record` takes this field as the sign to replace title, content and excerpt whole,
  // so it is set only when the content is the summary.
  if (opens_summary) record["content_language"] = member(episode, "content_language");
  return record;
}

}  // namespace vemra
