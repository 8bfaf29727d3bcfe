// The addresses that the WeChat tools read: a Sogou result link, or an Official Account article.
#pragma once

#include <string_view>

namespace vemra::weixin {

inline constexpr std::string_view SITE = "weixin";

// Throws "expected an HTTPS Sogou /link or WeChat /s article URL", or the URL parser's own error.
void validate_article_url(std::string_view text);

bool is_article_path(std::string_view path);

}  // namespace vemra::weixin
