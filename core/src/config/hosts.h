// The hosts of the outside services. Those that have no default are in config/service_urls.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemra::hosts {

// An allow-list, in which each domain also stands for its subdomains.
using Domains = std::vector<std::string>;

// Each constant is a bare host name, without scheme, port or path, so whoever builds an address
// from it adds those parts. Single hosts are string_view constants known at compile time.
inline constexpr std::string_view ANTHROPIC_API = "api.anthropic.com";
inline constexpr std::string_view OPENAI_API = "api.openai.com";
inline constexpr std::string_view CODEX_API = "chatgpt.com";
inline constexpr std::string_view KIMI_API = "api.moonshot.cn";
inline constexpr std::string_view QWEN_API = "dashscope.aliyuncs.com";
// Neither DashScope host is a subdomain of the other, so a check against one does not cover the
// other.
inline constexpr std::string_view QWEN_INTL_API = "dashscope-intl.aliyuncs.com";
inline constexpr std::string_view DOUBAO_API = "ark.cn-beijing.volces.com";
inline constexpr std::string_view DEEPSEEK_API = "api.deepseek.com";
inline constexpr std::string_view OPENROUTER_API = "openrouter.ai";

inline constexpr std::string_view GOOGLE_ACCOUNTS = "accounts.google.com";

inline constexpr std::string_view GITHUB = "github.com";
inline constexpr std::string_view GITHUB_API = "api.github.com";
inline constexpr std::string_view GITHUB_RAW = "raw.githubusercontent.com";
// The rule for `Domains` makes "githubusercontent.com" cover GITHUB_RAW as well. These lists are
// vectors and so cannot be constexpr: they are filled at run time, before main.
inline const Domains GITHUB_IMAGES = {"githubusercontent.com", "githubassets.com"};

inline constexpr std::string_view XHS = "xiaohongshu.com";
inline constexpr std::string_view XHS_WEB = "www.xiaohongshu.com";
inline constexpr std::string_view XHS_CREATOR = "creator.xiaohongshu.com";
inline constexpr std::string_view XHS_SHORT_LINKS = "xhslink.com";
// Full host names keep this list narrow: "xiaohongshu.com" here would also admit the www and
// creator hosts.
inline const Domains XHS_STATIC = {"picasso-static.xiaohongshu.com", "fe-static.xhscdn.com"};

inline constexpr std::string_view WEIXIN_SEARCH = "weixin.sogou.com";
inline constexpr std::string_view WEIXIN_ARTICLES = "mp.weixin.qq.com";
inline const Domains WEIXIN_IMAGES = {"qpic.cn", "qlogo.cn"};

inline constexpr std::string_view ARXIV = "arxiv.org";

// A comparison by suffix needs the dot in front, since "notx.com" also ends in "x.com".
inline constexpr std::string_view X = "x.com";
inline constexpr std::string_view X_FORMER = "twitter.com";

inline constexpr std::string_view INSTAGRAM = "instagram.com";
inline constexpr std::string_view INSTAGRAM_WEB = "www.instagram.com";
// This is also a subdomain of INSTAGRAM, so code that treats redirects differently has to test for
// it before the wider domain.
inline constexpr std::string_view INSTAGRAM_REDIRECTS = "l.instagram.com";
inline constexpr std::string_view INSTAGRAM_IMAGES = "cdninstagram.com";
// `Domains` holds std::string, to which a string_view does not convert implicitly, hence the
// explicit copy.
inline const Domains INSTAGRAM_MEDIA = {std::string(INSTAGRAM_IMAGES), "fbcdn.net"};

inline constexpr std::string_view LINKEDIN = "linkedin.com";
inline constexpr std::string_view LINKEDIN_WEB = "www.linkedin.com";
inline const Domains LINKEDIN_MEDIA = {"licdn.com"};

inline constexpr std::string_view TIKTOK = "tiktok.com";
inline constexpr std::string_view TIKTOK_WEB = "www.tiktok.com";
inline constexpr std::string_view TIKTOK_MOBILE = "m.tiktok.com";
// Both also fall under TIKTOK when subdomains count, so the wider domain alone does not tell a
// short link from a page.
inline const Domains TIKTOK_SHORT_LINKS = {"vm.tiktok.com", "vt.tiktok.com"};
inline const Domains TIKTOK_MEDIA = {"tiktokv.com",   "tiktokcdn.com", "tiktokcdn-us.com", "byteoversea.com",
                                     "ibytedtos.com", "muscdn.com",    "akamaized.net"};

inline constexpr std::string_view DOUYIN = "douyin.com";
inline constexpr std::string_view DOUYIN_WEB = "www.douyin.com";
inline constexpr std::string_view DOUYIN_MOBILE = "m.douyin.com";
inline constexpr std::string_view DOUYIN_SHORT_LINKS = "v.douyin.com";
inline constexpr std::string_view DOUYIN_LIVE = "live.douyin.com";
// A separate domain, although it ends in the letters of DOUYIN: a subdomain check on "douyin.com"
// does not match it.
inline constexpr std::string_view DOUYIN_SHARING = "iesdouyin.com";
inline const Domains DOUYIN_MEDIA = {"douyinvod.com", "douyinpic.com", "byteimg.com",      "zjcdn.com",
                                     "bytecdn.cn",    "snssdk.com",    "douyinstatic.com", "volccdn.com"};

// Feishu and Lark have the same pair of hosts on different domains, so the accounts and API hosts
// should be taken from the same pair.
inline constexpr std::string_view FEISHU_ACCOUNTS = "accounts.feishu.cn";
inline constexpr std::string_view FEISHU_API = "open.feishu.cn";
inline constexpr std::string_view LARK_ACCOUNTS = "accounts.larksuite.com";
inline constexpr std::string_view LARK_API = "open.larksuite.com";

}  // namespace vemra::hosts
