#include "support/weixin/weixin_site.h"

#include <atomic>
#include <thread>

#include "config/settings.h"
#include "formats/image.h"
#include "net/url.h"
#include "util/encoding.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr std::string_view SEARCH_HOST = "weixin.sogou.com";
constexpr std::string_view ARTICLE_HOST = "mp.weixin.qq.com";
constexpr size_t PER_PAGE = 10;
constexpr uint64_t LARGEST_PICTURE = 20 * 1024 * 1024;

// The product remembers a search's links for an hour, so a site in the same process must not give the links of one
// before it.
uint64_t next_serial() {
  static std::atomic<uint64_t> sites = 0;
  return ++sites;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string search_url(std::string_view query, size_t page) {
  return fmt::format("https://{}/weixin?{}", SEARCH_HOST,
                     form_encode({{"type", "2"}, {"query", std::string(query)}, {"page", std::to_string(page)}}));
}

std::string picture_of(std::string_view path) {
  const size_t hash = std::hash<std::string_view>()(path);
  const auto channel = [&](int shift) { return static_cast<uint8_t>(hash >> shift); };
  return encode_png(Bitmap({.width = 40, .height = 30}, {channel(0), channel(8), channel(16)}));
}

constexpr std::string_view ANTIBOT_PAGE =
    R"(<!doctype html><html><head><meta charset="utf-8"><title>搜狗搜索</title></head>
<body><div class="verify"><p>用户您好，我们的系统检测到您网络中存在异常访问请求。</p><p>请输入验证码</p>
<img id="seccodeImage" src="/antispider/util/seccode.php"></div></body></html>)";

constexpr std::string_view FREQUENT_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"></head>
<body><p>您的访问过于频繁，操作频繁，请稍后再试。</p></body></html>)";

// Sogou's link page waits, then leads on by script.
constexpr std::string_view LINK_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<script>setTimeout(() => { let url = ""; url += "__TARGET__"; window.location.replace(url); }, __DELAY__);</script>
</body></html>)";

constexpr std::string_view STUCK_LINK_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<p>正在跳转</p></body></html>)";

constexpr std::string_view DELETED_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<div class="weui-msg"><p>该内容已被发布者删除</p></div></body></html>)";

constexpr std::string_view VERIFY_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<p>环境异常</p><p>当前环境异常，完成验证后即可继续访问。</p></body></html>)";

// Fills itself in as the article host's pages do: the heading, then the body a paragraph at a time, pictures on scroll.
constexpr std::string_view ARTICLE_PAGE = R"(<!doctype html><html><head><meta charset="utf-8"><title></title></head>
<body><div id="img-content"><h1 id="activity-name"></h1><div><a id="js_name"></a> <em id="publish_time"></em></div>
<div id="js_content" style="visibility: visible"></div></div>
<script>
const article = __ARTICLE__;
const delay = __DELAY__;
window.biz = article.biz; window.mid = article.mid; window.idx = article.idx;
window.cgiDataNew = { round_head_img: article.avatar };
const body = document.getElementById("js_content");
const lazy = new IntersectionObserver((entries) => {
  for (const entry of entries) if (entry.isIntersecting && !entry.target.src) entry.target.src = entry.target.dataset.src;
});
setTimeout(() => {
  document.title = article.title;
  document.getElementById("activity-name").textContent = "\n    " + article.title + "\n  ";
  document.getElementById("js_name").textContent = article.account;
  document.getElementById("publish_time").textContent = "2026-12-01 08:00";
}, delay);
article.paragraphs.forEach((text, index) => setTimeout(() => {
  const paragraph = document.createElement("p");
  paragraph.textContent = text;
  body.append(paragraph);
  if (index !== 0) return;
  for (const address of article.pictures) {
    const picture = document.createElement("img");
    picture.dataset.src = address;
    picture.dataset.w = "40";
    picture.dataset.ratio = "0.75";
    picture.alt = "图";
    body.append(picture);
    lazy.observe(picture);
  }
}, delay * (index + 1)));
if (article.restless) setInterval(() => body.append(" 更新"), 300);
</script></body></html>)";

}  // namespace

WeixinSite::WeixinSite(TlsServer& server, size_t article_count)
    : serial_(next_serial()),
      hosting_(server, {std::string(SEARCH_HOST), std::string(ARTICLE_HOST), "*.qpic.cn", "*.qlogo.cn"},
               std::bind_front(&WeixinSite::answer, this)) {
  set_config_key("browser.action_speeds.weixin", "instant");
  for (size_t index = 0; index < article_count; ++index) {
    articles_.push_back({
        .path = fmt::format("/s/Art{:03}xQ", index),
        .title = fmt::format("咖啡的第{}种喝法", index + 1),
        .account = fmt::format("咖啡馆{}号", index % 4),
        .paragraphs = {fmt::format("第{}篇：手冲咖啡要先温杯。", index + 1), "水温九十二度，闷蒸三十秒，别操作频繁。",
                       "最后慢慢注水。"},
        .pictures = {fmt::format("https://mmbiz.qpic.cn/mmbiz_png/p{}a/640", index),
                     fmt::format("http://mmbiz.qpic.cn/mmbiz_png/p{}b/640#top", index),
                     fmt::format("https://mmbiz.qpic.cn/mmbiz_png/p{}a/640", index),
                     "https://images.example.com/elsewhere.png"},
        .avatar = fmt::format("https://wx.qlogo.cn/mmhead/h{}/0", index),
    });
  }
}

SiteArticle WeixinSite::plant(const HostilePost& hostile) {
  const std::lock_guard lock(mutex_);
  SiteArticle& article = articles_.front();
  article.title = hostile.text();
  article.account = hostile.author();
  article.paragraphs.front() = hostile.text();
  return article;
}

SiteArticle WeixinSite::article(size_t index) const {
  const std::lock_guard lock(mutex_);
  return articles_.at(index);
}

size_t WeixinSite::article_count() const {
  const std::lock_guard lock(mutex_);
  return articles_.size();
}

std::string WeixinSite::link_of(size_t index) const {
  return fmt::format("https://{}/link?url=dn9a_-gY295K0Rci_xozVXfdMkSQTLW6cwJThYulHEtVjXrGTiV{}gS{:03}&type=2&k=7",
                     SEARCH_HOST, serial_, index);
}

std::string WeixinSite::article_url(size_t index) const {
  return fmt::format("https://{}{}", ARTICLE_HOST, article(index).path);
}

void WeixinSite::set(WeixinSwitches switches) {
  const std::lock_guard lock(mutex_);
  switches_ = std::move(switches);
}

void WeixinSite::release_pictures() {
  pictures_released_.set(true);
}

std::vector<Request> WeixinSite::search_requests() const {
  const std::lock_guard lock(mutex_);
  return search_requests_;
}

std::vector<Request> WeixinSite::link_requests() const {
  const std::lock_guard lock(mutex_);
  return link_requests_;
}

std::vector<Request> WeixinSite::article_requests() const {
  const std::lock_guard lock(mutex_);
  return article_requests_;
}

std::vector<Request> WeixinSite::picture_requests() const {
  const std::lock_guard lock(mutex_);
  return picture_requests_;
}

void WeixinSite::answer(const Request& request, Response& response) {
  if (request.path == "/favicon.ico") return response.send(404);
  if (request.host == SEARCH_HOST && request.path == "/weixin") return answer_search(request, response);
  if (request.host == SEARCH_HOST && request.path == "/link") return answer_link(request, response);
  if (request.host == SEARCH_HOST && request.path.starts_with("/antispider")) return answer_antibot(request, response);
  if (request.host == ARTICLE_HOST) return answer_article(request, response);
  if (request.host.ends_with("qpic.cn") || request.host.ends_with("qlogo.cn")) return answer_picture(request, response);
}

std::string WeixinSite::result_page(std::string_view query, size_t page) const {
  std::string items;
  const size_t first = (page - 1) * PER_PAGE;
  for (size_t index = first; index < std::min(first + PER_PAGE, articles_.size()); ++index) {
    const SiteArticle& article = articles_[index];
    const std::string href = strip_prefix(link_of(index), "https://weixin.sogou.com").value_or("").data();
    items += fmt::format(
        R"(<li id="sogou_vr_11002601_box_{0}"><div class="txt-box"><h3><a target="_blank" href="{1}">{2}</a></h3>)"
        R"(<p class="txt-info">{3}</p><div class="s-p"><span class="all-time-y2">{4}</span>)"
        R"(<span class="s2"><script>document.write(timeConvert('{5}'))</script></span></div></div></li>)",
        index, escaped(href), escaped(article.title), escaped(article.paragraphs.front()), escaped(article.account),
        1'764'000'000 + index * 3600);
  }
  const bool more = first + PER_PAGE < articles_.size();
  const std::string next =
      more ? fmt::format(R"(<a id="sogou_next" href="{}">下一页</a>)", escaped(search_url(query, page + 1))) : "";
  const std::string empty = items.empty() ? "<p>暂无与此相关的文章，没有找到</p>" : "";
  return fmt::format(R"(<!doctype html><html><head><meta charset="utf-8"><title>{0} - 搜狗微信搜索</title>)"
                     R"(<script>function timeConvert(s) {{ return new Date(s * 1000).toLocaleDateString(); }}</script>)"
                     R"(</head><body><div class="news-box"><ul class="news-list">{1}</ul>{2}</div>)"
                     R"(<div id="pagebar_container">{3}</div></body></html>)",
                     escaped(query), items, empty, next);
}

void WeixinSite::answer_search(const Request& request, Response& response) {
  std::this_thread::sleep_for(DELAY);
  std::unique_lock lock(mutex_);
  search_requests_.push_back(request);
  const std::string query = request.query("query");
  const size_t page = parse_number<size_t>(request.query("page")).value_or(1);
  if (switches_.antibot_searches > 0) {
    --switches_.antibot_searches;
    return response.redirect(fmt::format("/antispider/?from={}", percent_encode(request.path)));
  }
  if (switches_.refused_searches > 0) {
    --switches_.refused_searches;
    if (switches_.on_refusal) switches_.on_refusal();
    if (switches_.search_retry_after) response.set_header("Retry-After", *switches_.search_retry_after);
    return response.send_html(FREQUENT_PAGE, switches_.search_status);
  }
  if (switches_.failing_page && page >= *switches_.failing_page) return response.send_html(FREQUENT_PAGE, 500);
  if (std::exchange(switches_.frequent_page, false)) return response.send_html(FREQUENT_PAGE);
  if (switches_.off_host_redirect) return response.redirect("https://www.sogou.com/web?query=x");
  if (switches_.rewriting_redirect && query != "改写") return response.redirect(search_url("改写", page));
  std::string html = result_page(query, page);
  if (switches_.changed_markup) html = replace_all(html, "news-list", "news-list2");
  lock.unlock();
  response.set_header("Set-Cookie", "SUID=8F2B4C7A; Domain=.sogou.com; Path=/; Expires=Thu, 31 Dec 2099 00:00:00 GMT");
  response.set_header("Set-Cookie", fmt::format("SNUID=S{}; domain=weixin.sogou.com; path=/", page));
  response.set_header("Set-Cookie", "ABTEST=7|1764000000|v1; Path=/weixin; HttpOnly; Secure");
  response.set_header("Set-Cookie", "TRACK=1; Domain=.tracker.example; Path=/");
  response.send_html(html);
}

void WeixinSite::answer_antibot(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  // The page's picture is no refusal of its own.
  const auto refused = request.path == "/antispider/" ? switches_.on_refusal : nullptr;
  lock.unlock();
  if (refused) refused();
  response.send_html(ANTIBOT_PAGE);
}

void WeixinSite::answer_link(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  link_requests_.push_back(request);
  const auto token = request.query("url");
  std::optional<size_t> index;
  for (size_t candidate = 0; candidate < articles_.size(); ++candidate) {
    if (Url::parse(link_of(candidate)).query_value("url") == token) index = candidate;
  }
  // Sogou lets only its own result page's click through.
  const std::string cookies = request.header("cookie");
  const bool from_search = contains(cookies, "SNUID=") && contains(cookies, "SUID=") &&
                           request.header("referer").starts_with(fmt::format("https://{}/weixin?", SEARCH_HOST));
  if (!index || !from_search) {
    const auto refused = switches_.on_refusal;
    lock.unlock();
    if (refused) refused();
    return response.send_html(ANTIBOT_PAGE);
  }
  if (switches_.stuck_links.contains(*index)) return response.send_html(STUCK_LINK_PAGE);
  const std::string target = fmt::format("https://{}{}", ARTICLE_HOST, articles_[*index].path);
  lock.unlock();
  // The address comes in pieces, as Sogou writes it.
  std::string script = replace_all(LINK_PAGE, "__DELAY__", std::to_string(to_millis(DELAY)));
  response.send_html(replace_all(script, "__TARGET__", target));
}

std::optional<size_t> WeixinSite::index_of_path(std::string_view path) const {
  for (size_t index = 0; index < articles_.size(); ++index) {
    if (articles_[index].path == path) return index;
  }
  return std::nullopt;
}

void WeixinSite::answer_article(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  article_requests_.push_back(request);
  if (contains(request.path, "captcha")) return response.send_html(VERIFY_PAGE);
  const auto index = index_of_path(request.path);
  if (!index) return response.send_html("<!doctype html><p>404</p>", 404);
  if (switches_.verification.contains(*index)) return response.redirect("/mp/wappoc_appmsgcaptcha?poc_token=1");
  if (switches_.deleted.contains(*index)) return response.send_html(DELETED_PAGE);
  const SiteArticle& article = articles_[*index];
  const Json data = {{"title", article.title},
                     {"account", article.account},
                     {"paragraphs", article.paragraphs},
                     {"pictures", article.pictures},
                     {"avatar", article.avatar},
                     {"biz", "MzA3NjM4MTQ2MQ=="},
                     {"mid", std::to_string(2650000000 + *index)},
                     {"idx", "1"},
                     {"restless", switches_.restless.contains(*index)}};
  const int status = switches_.document_429.contains(*index) ? 429 : 200;
  const auto refused = status == 429 ? switches_.on_refusal : nullptr;
  lock.unlock();
  if (refused) refused();
  std::string html = replace_all(ARTICLE_PAGE, "__DELAY__", std::to_string(to_millis(DELAY)));
  // As the site writes data into a script: no "</" in it can end the script.
  response.send_html(replace_all(html, "__ARTICLE__", replace_all(to_json_text(data), "</", "<\\/")), status);
}

void WeixinSite::answer_picture(const Request& request, Response& response) {
  std::unique_lock lock(mutex_);
  picture_requests_.push_back(request);
  const auto fault = switches_.picture_faults.find(request.url);
  const PictureFault kind = fault == switches_.picture_faults.end() ? PictureFault::None : fault->second;
  lock.unlock();
  switch (kind) {
    case PictureFault::Missing:
      return response.send(404, "not found");
    case PictureFault::TooLarge:
      response.set_header("Content-Length", std::to_string(LARGEST_PICTURE + 1));
      response.begin(200, "image/png");
      return response.write(picture_of(request.path));
    case PictureFault::Html:
      return response.send_html("<!doctype html><p>出错了</p>");
    case PictureFault::OffCdnRedirect:
      return response.redirect("https://images.example.com/x.png");
    case PictureFault::Stalls:
      response.begin(200, "image/png");
      response.write(picture_of(request.path).substr(0, 20));
      pictures_released_.wait();
      return;
    default:
      return response.send(200, picture_of(request.path), "image/png");
  }
}

}  // namespace vemra::test
