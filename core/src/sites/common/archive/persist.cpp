/*
 * Carries a site tool's result into the archive. persist_site_tool_result first keeps the raw
 * result, then has records_for_site_tool build post records, upserts them in a single edit and
 * starts the background fetches that ARCHIVED_MEDIA lists for the site. A "comments" result is
 * tied to its post through the page address: the site's row in COMMENTED_SITES has the function
 * that cuts the post's id out of the path, and the comments are merged into the record with that
 * id.
 */
#include "sites/common/archive/persist.h"

#include <algorithm>
#include <set>

#include "net/url.h"
#include "sites/common/archive/article_pictures.h"
#include "sites/common/archive/builders.h"
#include "sites/common/archive/merge.h"
#include "sites/common/archive/post_record.h"
#include "sites/common/archive/post_sources.h"
#include "util/log.h"

namespace vemra {
namespace {

// The rest of the path's segment after `marker`.
std::optional<std::string_view> segment_after(std::string_view path, std::string_view marker) {
  const auto halves = split_once(path, marker);
  if (!halves) return std::nullopt;
  // Without a further "/", find gives npos and substr keeps the whole rest: behind "/status/",
  // both "/ann/status/55" and "/ann/status/55/photo/1" give "55".
  return halves->second.substr(0, halves->second.find('/'));
}

std::string_view tiktok_post_id(std::string_view path) {
  return segment_after(path, "/video/").value_or("");
}

std::string_view douyin_post_id(std::string_view path) {
  return segment_after(path, "/video/").value_or(segment_after(path, "/note/").value_or(""));
}

// In the urn form the id is the rest of its segment. A slug such as
// "/posts/ann-activity-7123-aBcD" has a suffix behind the id, so "7123-aBcD" is cut at the first
// character that is no digit, which gives "7123".
std::string_view linkedin_post_id(std::string_view path) {
  if (const auto id = segment_after(path, "urn:li:activity:")) return *id;
  const std::string_view slug_end = segment_after(path, "-activity-").value_or("");
  return slug_end.substr(0, slug_end.find_first_not_of("0123456789"));
}

std::string_view x_post_id(std::string_view path) {
  return segment_after(path, "/status/").value_or("");
}

std::string_view instagram_post_id(std::string_view path) {
  // The marker that comes first in the path wins. An absent one gives npos, the largest value, so
  // "/reel/Cx/" compares 0 < npos and picks "/reel/"; with neither present, "/p/" is tried and the
  // result is "".
  return segment_after(path, path.find("/reel/") < path.find("/p/") ? "/reel/" : "/p/").value_or("");
}

// The sites whose comments are read apart from their post.
constexpr struct CommentedSite {
  std::string_view id;
  std::string_view label;
  std::string_view (*post_id)(std::string_view path);
  // What was written, of the text that the page script read; none when that is all of it.
  std::string (*comment_body)(std::string_view text) = nullptr;
} COMMENTED_SITES[] = {
    {"dy", "Douyin", douyin_post_id},
    {"tiktok", "TikTok", tiktok_post_id},
    {"linkedin", "LinkedIn", linkedin_post_id},
    {"instagram", "Instagram", instagram_post_id, instagram_comment_body},
    {"x", "X", x_post_id},
};

void clean_comment_texts(Json::array_t& comments, std::string (*comment_body)(std::string_view text)) {
  for (Json& comment : comments) {
    comment["text"] = comment_body(text_at(comment, "text"));
    // get_ref throws on anything but an array; normalized_comment sets "replies" only to a
    // non-empty one.
    if (comment.contains("replies")) clean_comment_texts(comment["replies"].get_ref<Json::array_t&>(), comment_body);
  }
}

// Media that a site's records fetch in the background once they are archived.
constexpr struct ArchivedMedia {
  std::string_view site;
  void (*schedule)(const ToolContext& context, const Json& record);
} ARCHIVED_MEDIA[] = {
    {"weixin", schedule_article_pictures},
};

void schedule_archived_media(const ToolContext& context, std::string_view site, const std::set<std::string>& ids) {
  const auto* media = std::ranges::find(ARCHIVED_MEDIA, site, &ArchivedMedia::site);
  if (media == std::end(ARCHIVED_MEDIA)) return;
  // The ids form a set, so a note that occurs twice in a result is scheduled once.
  for (const std::string& note_id : ids) media->schedule(context, context.notes().recorded_note(note_id));
}

void keep_raw_result(const ToolContext& context, std::string_view site, std::string_view tool, const Json& result) {
  if (!is_one_of(tool, {"search", "comments", "postDetail", "videoCards", "get_videos", "videoDetail", "author_scan",
                        "profilePosts", "searchResults", "articleDetail"})) {
    return;
  }
  log_failure("failed to keep a site tool's result", [&] {
    context.write_json_artifact(result, {.label = fmt::format("{}_{}", site, tool),
                                         .title = fmt::format("{} {} extraction result", site, tool),
                                         .metadata = {{"site", site}, {"tool", tool}},
                                         .tool = std::string(tool)});
  });
}

void upsert_record(NoteRecords& notes, Json record) {
  deduplicate_post_media(record);
  // Copied into a string of its own, because the record may be moved into the notes below.
  const std::string note_id = text_at(record, "note_id");
  Json* archived = notes.find(note_id);
  archived ? merge_post_record(*archived, record) : notes.put(note_id, std::move(record));
}

void archive_comments(NoteArchive& archive, std::string_view site, const Json& result, std::string_view page_url) {
  const auto* commented = std::ranges::find(COMMENTED_SITES, site, &CommentedSite::id);
  const auto url = Url::try_parse(page_url);
  if (commented == std::end(COMMENTED_SITES) || !url) return;
  const std::string_view post_id = commented->post_id(url->path());
  Json::array_t comments = normalized_comments(site, result);
  // A read without comments stops here, so it neither creates a stub nor makes an existing record
  // deep.
  if (post_id.empty() || comments.empty()) return;
  if (commented->comment_body) clean_comment_texts(comments, commented->comment_body);

  const std::string note_id = post_note_id(site, post_id);
  archive.edit([&](NoteRecords& notes) {
    // Comments may arrive for a post that has no record yet. merge_comments needs one to work on,
    // so a stub is put first, titled "Douyin post" for example.
    if (!notes.find(note_id)) {
      notes.put(note_id, {{"note_id", note_id},
                          {"site", site},
                          {"url", page_url},
                          {"title", fmt::format("{} post", commented->label)},
                          {"media", Json::array()},
                          {"archived", true}});
    }
    merge_comments(*notes.find(note_id), comments);
  });
}

}  // namespace

void persist_site_tool_result(const ToolContext& context, std::string_view site, std::string_view tool,
                              const Json& result, std::string_view page_url) {
  keep_raw_result(context, site, tool, result);
  if (Json::array_t records = records_for_site_tool(site, tool, result); !records.empty()) {
    std::set<std::string> ids;
    // Must come before the edit, which moves the records away.
    for (const Json& record : records) ids.insert(text_at(record, "note_id"));
    context.notes().edit([&](NoteRecords& notes) {
      for (Json& record : records) upsert_record(notes, std::move(record));
    });
    // Comes after the edit, because the notes are read back from the archive by id.
    schedule_archived_media(context, site, ids);
  }
  if (tool == "comments") archive_comments(context.notes(), site, result, page_url);
}

}  // namespace vemra
