// The publisher's avatar and the pictures of an archived WeChat article, fetched in the background into the run's
// `site_media/weixin`, each item of the record marked as its picture arrives.
#pragma once

#include <string>
#include <string_view>

#include "agent/tool/context.h"
#include "net/http.h"

namespace vemra {

// Https on the article picture hosts or their subdomains.
bool is_article_picture_url(std::string_view url);

// The request for one picture, sent as from the article's page. It follows at most four redirects, each to the
// picture hosts, and fails with "image redirect outside WeChat CDN" for any other.
HttpRequest article_picture_request(std::string_view url);

// Returns at once. When the run's background media is stopped already, the record's pictures are marked "cancelled".
void schedule_article_pictures(const ToolContext& context, const Json& record);

// The picture's file, named by the digest of its address, fetched unless it is there already. The path is absolute.
std::string download_article_picture(std::string_view url, const Path& run_dir);

}  // namespace vemra
