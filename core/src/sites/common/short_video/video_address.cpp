/*
 * Picks the video address to download by listing a media record's candidates in order of
 * preference and taking the first that passes the address rules.
 */
#include "sites/common/short_video/video_address.h"

#include "net/url.h"
#include "sites/common/short_video/media_rules.h"

namespace vemra {
namespace {

constexpr std::string_view LOCAL_FILE_MEMBERS[] = {"local_path", "poster_local_path", "audio_local_path"};

std::vector<std::string> candidates_of(const Json& media) {
  std::vector<std::string> candidates;
  const auto add = [&](const Json& value) {
    if (value.is_string()) candidates.push_back(value.get<std::string>());
  };
  // The order of these calls is the preference. If `resolved_url` is a playlist and `url` an
  // allowed MP4 address, `url` is chosen.
  add(member(media, "resolved_url"));
  add(member(media, "url"));
  for (const Json& url : array_at(media, "source_urls")) add(url);
  for (const Json& url : array_at(media, "backup_urls")) add(url);
  for (const Json& candidate : array_at(media, "candidates")) add(member(candidate, "url"));
  return candidates;
}

}  // namespace

std::optional<std::string> downloadable_video_url(const Json& media, const std::vector<std::string>& hosts) {
  for (std::string& candidate : candidates_of(media)) {
    const auto url = Url::try_parse(candidate);
    // The address is returned as the record spells it, not as `Url` parsed it.
    if (url && media_url_allowed(*url, hosts) && !is_playlist_path(candidate)) return std::move(candidate);
  }
  return std::nullopt;
}

Json without_local_files(Json media) {
  // A value that is not an object is handed back unchanged.
  if (media.is_object())
    for (const std::string_view key : LOCAL_FILE_MEMBERS) media.erase(std::string(key));
  return media;
}

}  // namespace vemra
