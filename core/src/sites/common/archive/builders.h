// How each site's posts become records. post_sources.cpp says which builder reads which result.
#pragma once

#include <string_view>
#include <vector>

#include "sites/common/archive/post_sources.h"

namespace vemra {

// Null for a post that lacks what a record needs.
using RecordBuilder = Json(std::string_view site, const Json& post);
// The post's videos that are still remote.
using VideoFinder = std::vector<PreviewVideo>(const Json& post);
// The posts of a result in which they may stand anywhere.
using PostFinder = std::vector<const Json*>(const Json& result);

RecordBuilder weixin_record;
RecordBuilder podcast_episode_record;
RecordBuilder linkedin_search_record;
RecordBuilder linkedin_detail_record;

// Each repository once, however often the result names it.
PostFinder github_repositories;
RecordBuilder github_repository_record;

// TikTok and Douyin.
RecordBuilder video_card_record;
RecordBuilder video_detail_record;
// Instagram names the video of a card in the same way.
VideoFinder platform_card_video;
VideoFinder platform_detail_video;

// X's posts, in every list and on their own page.
RecordBuilder x_card_record;
RecordBuilder x_detail_record;

RecordBuilder instagram_card_record;
RecordBuilder instagram_detail_record;
VideoFinder instagram_detail_videos;
// A comment row's text without the control line under it ("2w 3 likes Reply"), which is no part of what was written.
std::string instagram_comment_body(std::string_view text);

}  // namespace vemra
