/*
 * Merges a new reading of a post into its archived record without losing what the older one knew.
 * `merge_post_record` goes through the incoming fields and hands most of them to
 * `merge_record_field`, which recurses into objects and matches media and comments item by item.
 * Empty incoming values are passed over throughout, so a poorer reading does not wipe a richer
 * one. Afterwards the media list is merged with itself to remove duplicates.
 */
#include "sites/common/archive/merge.h"

#include <algorithm>
#include <unordered_map>

#include "config/hosts.h"
#include "net/host_match.h"
#include "net/url.h"
#include "sites/common/archive/media_items.h"
#include "sites/common/archive/post_record.h"

namespace vemra {
namespace {

// Declared early because the calls are mutual: lists of media and comments are merged through it,
// and it merges those lists.
void merge_record_field(std::string_view field, Json& archived, const Json& incoming);

Json::array_t& items_of(Json& list) {
  // This throws if the value is not an array, so callers check that first.
  return list.get_ref<Json::array_t&>();
}

bool is_empty_value(const Json& value) {
  // Numbers and booleans do not count as empty, so 0 and false still take part in a merge. Null,
  // blank text and empty lists and objects do count.
  return value.is_string() ? is_blank(value.get_ref<const std::string&>()) : value.empty();
}

// An id is trusted over the words. Without one, author and text together make the key, as in
// "content:ann|hello".
std::string comment_key(const Json& comment) {
  if (const auto id = text_of(comment, "comment_id", "id"); !id.empty()) return fmt::format("id:{}", id);
  return fmt::format("content:{}|{}", text_of(comment, "author"), text_of(comment, "text"));
}

void merge_comment_arrays(Json::array_t& archived, const Json::array_t& incoming) {
  std::unordered_map<std::string, size_t> positions;
  for (size_t position = 0; position < archived.size(); ++position)
    positions.try_emplace(comment_key(archived[position]), position);
  for (const Json& comment : incoming) {
    // The position is worked out before the comment is appended, so it is the one the comment will
    // get. If one comment is archived and a new one arrives twice, the first copy goes to position
    // 1 and the second is merged into it.
    const auto [known, added] = positions.try_emplace(comment_key(comment), archived.size());
    added ? archived.push_back(comment) : merge_record_field("comment", archived[known->second], comment);
  }
}

// What tells one item of `media` from another.
struct MediaIdentity {
  // Accepts the field names of a record and of a site's entry alike.
  explicit MediaIdentity(const Json& item)
      : is_video(text_of(item, "kind", "type") == "video"),
        has_file(!text_of(item, "src", "url").empty()),
        poster(text_of(item, "poster", "poster_url", "poster_local_path")),
        key(media_key(item)) {}

  static std::string media_key(const Json& item) {
    if (const auto source = string_at(item, "source_url")) return "source|" + *source;
    const std::string_view kind = text_of(item, "kind", "type");
    const std::string_view source = text_of(item, "src", "url");
    // One picture is served from many hosts, and under a new signature each time.
    const auto url = kind == "image" ? Url::try_parse(source) : std::nullopt;
    // Only the path is kept: two addresses on different hosts with different queries but the same
    // path give one key.
    if (url && url->is_http_or_https() && is_host_or_subdomain(url->host(), hosts::INSTAGRAM_IMAGES)) {
      return "image|instagram:" + url->path();
    }
    return fmt::format("{}|{}|{}", kind, source, text_of(item, "poster", "poster_url"));
  }

  // A video known to exist, but with no file, address or poster to tell it by.
  bool is_bare_video() const { return is_video && !has_file && poster.empty(); }

  bool is_video;
  bool has_file;
  std::string poster;
  std::string key;
};

using Identities = std::vector<MediaIdentity>;

// Finds the archived item that an incoming one is another reading of.
class MediaMatcher {
 public:
  MediaMatcher(const Identities& archived, const Identities& incoming) {
    // Both flags are settled once from the lists as they stood before merging. A placeholder may
    // be filled only when there is one arriving video and one bare archived one, since any other
    // pairing would be a guess.
    const bool one_incoming = std::ranges::count_if(incoming, &MediaIdentity::is_video) == 1;
    one_video_each_ = one_incoming && std::ranges::count_if(archived, &MediaIdentity::is_video) == 1;
    fills_placeholder_ = one_incoming && std::ranges::count_if(archived, &MediaIdentity::is_bare_video) == 1;
  }

  // The position, or the size of `archived` for a new item.
  size_t find(const Identities& archived, const MediaIdentity& item) const {
    // The surest match is tried first: the same key, then the same video before or after its
    // download, then the lone placeholder.
    auto found = std::ranges::find(archived, item.key, &MediaIdentity::key);
    if (found == archived.end() && item.is_video) {
      found = std::ranges::find_if(archived, [&](const auto& other) { return differ_only_by_download(other, item); });
      if (found == archived.end() && fills_placeholder_)
        found = std::ranges::find_if(archived, &MediaIdentity::is_bare_video);
    }
    return found - archived.begin();
  }

 private:
  bool differ_only_by_download(const MediaIdentity& archived, const MediaIdentity& video) const {
    // A video archived with poster P and no file has the key "video||P", and once downloaded to
    // a.mp4 it has "video|a.mp4|P". The keys differ, but the shared poster joins them. Two empty
    // posters prove nothing unless each side has a single video.
    return archived.is_video && archived.has_file != video.has_file && archived.poster == video.poster &&
           (!video.poster.empty() || one_video_each_);
  }

  bool one_video_each_;
  bool fills_placeholder_;
};

// The reading that brings an item its file tells how its download went: an older failure is over, and an older
// download on its way is no longer the one that counts.
void merge_media_item(Json& archived, const Json& incoming) {
  // The old marks must go before the merge, as erasing afterwards would also remove those the
  // incoming item brings.
  if (media_file_is_local(incoming)) erase_download_marks(archived);
  merge_record_field("media_item", archived, incoming);
}

void merge_media(Json::array_t& archived, const Json::array_t& incoming) {
  // `known` runs parallel to `archived`, so the two must grow and change together.
  Identities known(archived.begin(), archived.end());
  const Identities arriving(incoming.begin(), incoming.end());
  const MediaMatcher matcher(known, arriving);
  for (size_t index = 0; index < incoming.size(); ++index) {
    if (const size_t position = matcher.find(known, arriving[index]); position < known.size()) {
      merge_media_item(archived[position], incoming[index]);
      // The merge may have given the item a file or a poster, which changes its key, so its
      // identity is read again for the items still to come.
      known[position] = MediaIdentity(archived[position]);
    } else {
      archived.push_back(incoming[index]);
      known.push_back(arriving[index]);
    }
  }
}

// For two values of one kind that are not merged piece by piece.
bool incoming_wins(std::string_view field, const Json& archived, const Json& incoming) {
  // `archived` and `saved` can turn true but not back to false, while other flags take the newer
  // value.
  if (incoming.is_boolean()) return incoming.get<bool>() || !is_one_of(field, {"archived", "saved"});
  // The larger number stays: 120 likes followed by a reading of 90 remain 120.
  if (incoming.is_number()) return incoming.get<double>() > archived.get<double>();
  if (incoming.is_array()) return incoming.size() > archived.size();

  const auto& old_text = archived.get_ref<const std::string&>();
  const auto& new_text = incoming.get_ref<const std::string&>();
  if (field == "level") return record_level(new_text) > record_level(old_text);
  // These four texts change only for a longer one, counted in characters, so a shortened copy does
  // not replace the full text. Other texts take the newer value.
  return !is_one_of(field, {"title", "content", "excerpt", "transcript"}) ||
         count_chars(new_text) > count_chars(old_text);
}

void merge_record_field(std::string_view field, Json& archived, const Json& incoming) {
  if (is_empty_value(incoming)) return;
  // Signed, unsigned and floating numbers are different JSON types but are compared as one kind.
  const bool same_kind = archived.type() == incoming.type() || (archived.is_number() && incoming.is_number());
  if (is_empty_value(archived) || !same_kind) {
    archived = incoming;
  } else if (incoming.is_object()) {
    for (const auto& [key, value] : incoming.get_ref<const Json::object_t&>()) {
      // The check comes before `archived[key]`, which would otherwise add a null field for an
      // empty value.
      if (!is_empty_value(value)) merge_record_field(key, archived[key], value);
    }
  } else if (incoming.is_array() && field == "media") {
    merge_media(items_of(archived), incoming.get_ref<const Json::array_t&>());
  } else if (incoming.is_array() && is_one_of(field, {"comments", "replies"})) {
    merge_comment_arrays(items_of(archived), incoming.get_ref<const Json::array_t&>());
  } else if (incoming_wins(field, archived, incoming)) {
    archived = incoming;
  }
}

// An episode read in another language brings texts that are no better for being longer.
bool is_replaced_whole(const Json& incoming, std::string_view key) {
  // A podcast reading without a `content_language` is merged by the usual rules, where the longer
  // text wins.
  const std::string& site = text_at(incoming, "site");
  if (site == "weixin") return key == "article_blocks";
  return site == "podcast" && member(incoming, "content_language").is_string() &&
         is_one_of(key, {"content_language", "content", "excerpt", "title"});
}

// An article's pictures belong to its blocks by position, so the new list stands, with the files saved so far.
Json with_saved_images(Json images, const Json::array_t& archived) {
  if (!images.is_array()) return images;
  for (Json& image : images) {
    // A picture that brings its own file needs nothing from the archive.
    if (!image.is_object() || string_at(image, "src")) continue;
    const auto saved = std::ranges::find_if(archived, [&](const Json& item) {
      return member(item, "source_url") == member(image, "source_url") && string_at(item, "src");
    });
    if (saved == archived.end()) continue;
    // The new item may still say "loading" although its file is there, so the state is set along
    // with the source.
    image.update({{"src", member(*saved, "src")}, {"download_state", "ready"}});
    image.erase("download_error");
  }
  return images;
}

}  // namespace

void merge_post_record(Json& archived, const Json& incoming) {
  // Two objects are needed for merging by field. Otherwise the incoming value is taken only if
  // nothing is archived yet.
  if (!archived.is_object() || !incoming.is_object()) {
    if (is_empty_value(archived) && !is_empty_value(incoming)) archived = incoming;
    return;
  }
  for (const auto& [key, value] : incoming.get_ref<const Json::object_t&>()) {
    if (is_empty_value(value)) continue;
    if (is_replaced_whole(incoming, key)) {
      archived[key] = value;
    } else if (key == "media" && text_at(incoming, "site") == "weixin") {
      archived[key] = with_saved_images(value, array_at(archived, key));
    } else {
      merge_record_field(key, archived[key], value);
    }
  }
  deduplicate_post_media(archived);
}

void merge_comments(Json& record, const Json::array_t& comments) {
  if (!record.is_object()) return;
  Json& list = record["comments"];
  if (!list.is_array()) list = Json::array();
  merge_comment_arrays(items_of(list), comments);
  // The level becomes "deep" even if `comments` is empty.
  record["level"] = "deep";
}

void deduplicate_post_media(Json& record) {
  if (array_at(record, "media").size() < 2) return;
  Json::array_t& media = items_of(record["media"]);
  // The list is emptied first and its old items are merged back one by one, so the first of
  // several duplicates keeps its place. As the archived side starts empty, both flags of
  // `MediaMatcher` are false, and videos join only by key or by a shared poster.
  merge_media(media, std::exchange(media, {}));
}

}  // namespace vemra
