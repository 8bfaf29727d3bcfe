/*
 * Maps a site and a tool to the place of the posts in the tool's result and to the functions that
 * read them. find_source picks a row of the table, posts_in follows it to pointers to the posts,
 * and the two public functions run the row's builder on each post. items_in gives views into the
 * result, not copies, so the result must outlive them.
 */
#include "sites/common/archive/post_sources.h"

#include <algorithm>
#include <span>

#include "sites/common/archive/builders.h"

namespace vemra {
namespace {

struct PostSource {
  std::vector<std::string_view> sites;
  // None stands for all.
  std::vector<std::string_view> tools;
  // The JSON pointer to the list of items. Without one, the result is itself the only item.
  std::optional<std::string> list;
  // The member of each item that holds the post, if the item is not the post itself.
  std::string_view wrapped_in;
  // A null Json from it means that the post gives no record.
  RecordBuilder* record;
  VideoFinder* videos = nullptr;
  // In place of `list` and `wrapped_in`.
  PostFinder* search = nullptr;
};

// The first row that fits wins. The table is static, so the returned pointer stays valid; nullptr
// means that the result is not read for posts.
const PostSource* find_source(std::string_view site, std::string_view tool) {
  // A list of "" differs from none: "" points to the root, which must then be an array of items,
  // while nullopt takes the whole result as one item. "/cards" takes the array under "cards".
  static const PostSource SOURCES[] = {
      {{"weixin"}, {"searchResults", "search_weixin_articles"}, "/results", "article", weixin_record},
      {{"weixin"}, {"articleDetail", "read_weixin_article"}, std::nullopt, "", weixin_record},
      {{"tiktok", "dy"}, {"search"}, "/cards", "", video_card_record, platform_card_video},
      {{"tiktok", "dy"}, {"videoCards"}, "", "", video_card_record, platform_card_video},
      {{"tiktok", "dy"}, {"author_scan"}, "/profile/video_cards", "", video_card_record, platform_card_video},
      {{"tiktok", "dy"}, {"get_videos"}, "/videos", "entity", video_detail_record, platform_detail_video},
      {{"tiktok", "dy"}, {"videoDetail"}, std::nullopt, "", video_detail_record, platform_detail_video},
      {{"podcast"}, {"search_podcast_episodes", "list_podcast_episodes"}, "/episodes", "", podcast_episode_record},
      {{"podcast"}, {"read_podcast_episode"}, std::nullopt, "", podcast_episode_record},
      {{"linkedin"}, {"searchResults"}, "", "", linkedin_search_record},
      {{"linkedin"}, {"postDetail"}, std::nullopt, "", linkedin_detail_record},
      {{"instagram"}, {"searchResults", "profilePosts"}, "", "", instagram_card_record, platform_card_video},
      {{"instagram"}, {"postDetail"}, std::nullopt, "", instagram_detail_record, instagram_detail_videos},
      {{"x"}, {"searchResults", "feedPosts", "profilePosts", "notificationItems"}, "", "", x_card_record},
      {{"x"}, {"postDetail"}, std::nullopt, "", x_detail_record},
      {.sites = {"github"}, .record = github_repository_record, .search = github_repositories},
  };
  for (const PostSource& source : SOURCES) {
    const bool reads_tool = source.tools.empty() || std::ranges::count(source.tools, tool);
    if (std::ranges::count(source.sites, site) && reads_tool) return &source;
  }
  return nullptr;
}

std::span<const Json> items_in(const Json& result, const PostSource& source) {
  // A span of one over the result itself, so that callers can loop over both cases alike.
  if (!source.list) return {&result, 1};
  const Json::json_pointer list(*source.list);
  // On a const Json, operator[] needs a path that exists, so contains comes first. A missing list
  // or one of another type gives an empty span.
  if (!result.contains(list) || !result[list].is_array()) return {};
  return result[list].get_ref<const Json::array_t&>();
}

std::vector<const Json*> posts_in(const Json& result, const PostSource& source) {
  if (source.search) return source.search(result);
  std::vector<const Json*> posts;
  for (const Json& item : items_in(result, source))
    posts.push_back(source.wrapped_in.empty() ? &item : &member(item, source.wrapped_in));
  return posts;
}

}  // namespace

Json::array_t records_for_site_tool(std::string_view site, std::string_view tool, const Json& result) {
  const PostSource* source = find_source(site, tool);
  if (!source) return {};
  Json::array_t records;
  for (const Json* post : posts_in(result, *source)) {
    // Posts without a record are skipped, so there may be fewer records than posts.
    if (Json record = source->record(site, *post); !record.is_null()) records.push_back(std::move(record));
  }
  return records;
}

std::vector<PreviewVideoNote> preview_video_notes(std::string_view site, std::string_view tool, const Json& result) {
  const PostSource* source = find_source(site, tool);
  // Rows without a VideoFinder, such as those of "podcast", end here.
  if (!source || !source->videos) return {};
  std::vector<PreviewVideoNote> notes;
  for (const Json* post : posts_in(result, *source)) {
    // A file that no record points to could never be shown.
    const Json record = source->record(site, *post);
    auto videos = source->videos(*post);
    if (!record.is_null() && !videos.empty()) notes.push_back({text_at(record, "note_id"), std::move(videos)});
  }
  return notes;
}

}  // namespace vemra
