// Pictures a post of each site that a task reads through the user's browser, and the picker with every source, in
// both languages, from the fixture sites and the scripted model.
#include "agent/notes/note_archive.h"
#include "net/http.h"
#include "picture.h"
#include "support/chromium.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/instagram/instagram_site.h"
#include "support/linkedin/linkedin_site.h"
#include "support/paths.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "support/weixin/weixin_site.h"
#include "support/x/x_site.h"
#include "util/digest.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {
namespace {

struct Language {
  std::string_view code;
  std::string_view question;
  // Names each cited post by its site's id in braces.
  std::string_view answer;
};

void PrintTo(const Language& language, std::ostream* out) {
  *out << language.code;
}

const Language LANGUAGES[] = {
    {"zh", "大家在各个平台上怎么聊咖啡？",
     "## 各平台怎么说\n\n公众号的[长文](note:{weixin})讲清了做法；X 上的[冲煮笔记](note:{x})偏爱水洗豆；"
     "Instagram 的[晨间帖子](note:{instagram})和领英的[这篇分享](note:{linkedin})都谈到门店；"
     "TikTok 的[短片](note:{tiktok})和抖音的[作品](note:{dy})则拍下了冲煮过程。"},
    {"en", "How do people talk about coffee on each site?",
     "## Across the sites\n\nA WeChat [long read](note:{weixin}) explains the method; on X, a "
     "[brew note](note:{x}) prefers washed beans; an Instagram [morning post](note:{instagram}) and a LinkedIn "
     "[write-up](note:{linkedin}) both talk about the shop; a TikTok [clip](note:{tiktok}) and a Douyin "
     "[work](note:{dy}) film the brewing."},
};

// One task that reads a post of each site that the user's browser reaches, in the picker's order, and cites them all.
struct Sites : testing::TestWithParam<Language> {
  Sites() {
    set_env("VEMRA_CDP_WS", browser.websocket_url());
    // A clip that the window plays without a sound device.
    tiktok.set_video_bytes(read_file(fixture_path("front_end/clip.mp4")));
    page.emplace();
    page->resize(WIDTH, HEIGHT);
    page->run(R"(localStorage.setItem("vemra-language", args);)", GetParam().code);
    page->invoke("cdp_connect");
    page->reload();
    page->wait_for(".shell");
  }

  void take(std::string_view view) { picture(*page, GetParam().code, view); }

  // Every source ticked, then those that this task does not read unticked again. The first choice of all folds the
  // picker.
  void choose_sources() {
    page->pick_source("xhs");
    page->pick_source("dy");
    for (const std::string_view source : {"tiktok", "instagram", "linkedin", "x", "weixin", "podcast", "github"})
      page->click(fmt::format("[data-composer-site={}]", source));
    take("sources-all");
    for (const std::string_view source : {"xhs", "podcast", "github"})
      page->click(fmt::format("[data-composer-site={}]", source));
    page->click("#composer-sources-toggle");
  }

  void script_model() {
    const SiteArticle article = weixin.article(0);
    const XPost post = x.content().posts[0];
    const InstagramPost photo = instagram.post(0);
    const std::string video = TikTokSite::video_ids()[1];
    const DouyinWork work = douyin.work(0);
    cited = {{"x", "x:" + post.id},
             {"instagram", "instagram:" + photo.shortcode},
             {"linkedin", "linkedin:" + std::string(LINKEDIN_POST)},
             {"tiktok", "tiktok:" + video},
             {"dy", "dy:" + work.id}};
    // An article's id is the archive's own, known once it was read.
    const Reply answer([this](const ModelCall&) {
      cited.insert(cited.begin(), {"weixin", text_at(archived("weixin").at(0), "note_id")});
      std::string answer(GetParam().answer);
      for (const auto& [site, id] : cited) answer = replace_all(answer, fmt::format("{{{}}}", site), id);
      return say(answer);
    });
    model.script({
        call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 10}}),
        call_tool("read_weixin_article", {{"url", weixin.link_of(0)}}),
        call_tool("navigate_site", {{"url", fmt::format("https://x.com/{}/status/{}", post.author, post.id)}}),
        call_site_skill("x", "postDetail"),
        call_site_skill("x", "comments", {{"limit", 10}}),
        call_tool("navigate_site", {{"url", photo.url()}}),
        call_site_skill("instagram", "postDetail"),
        call_site_skill("instagram", "comments", {{"limit", 10}}),
        call_tool("navigate_site",
                  {{"url", fmt::format("https://www.linkedin.com/feed/update/urn:li:activity:{}/", LINKEDIN_POST)}}),
        call_site_skill("linkedin", "postDetail"),
        call_site_skill("linkedin", "comments", {{"limit", 10}}),
        call_tool("navigate_site",
                  {{"url", fmt::format("https://www.tiktok.com/@{}/video/{}", TikTokSite::handle_of(video), video)}}),
        call_site_skill("tiktok", "videoDetail"),
        call_site_skill("tiktok", "comments", {{"limit", 10}}),
        call_tool("navigate_site", {{"url", work.url()}}),
        call_site_skill("dy", "videoDetail"),
        call_site_skill("dy", "comments", {{"limit", 10}}),
        answer,
    });
  }

  // Once its pictures have loaded or failed, and its video, if it has one, shows its first frame.
  void open_post(std::string_view site, const std::string& id) {
    page->click(fmt::format("[data-note-cite='{}'] .note-cite", id));
    page->wait_for(".note-viewer .note-view__content, .note-viewer .note-article-content");
    page->wait_until(R"((() => {
      const view = document.querySelector(".note-viewer");
      const pictures = [...view.querySelectorAll("img")];
      pictures.find((picture) => !picture.complete)?.scrollIntoView();
      const video = view.querySelector(".note-gallery__frame:not([hidden]) .note-media[data-kind=video]");
      return pictures.every((picture) => picture.complete) && (!video || video.querySelector("video")?.readyState >= 2);
    })())",
                     90s);
    page->run("document.querySelector('.note-viewer').scrollTop = 0");
    take(fmt::format("post-{}", site));
    page->press({TestWindow::ESCAPE});
    page->wait_until_gone(".note-viewer");
  }

  // The window cannot reach the sites' picture hosts, which only the browser and the program's own requests do, so the
  // pictures that the posts name are fetched here and named by their copies, as an archive names one it downloaded.
  void keep_pictures_locally() {
    const Path run_dir = page->run_dir();
    Json::array_t posts = load_notes(run_dir);
    const auto keep = [&](Json& holder, const char* key, const Json& post) {
      const std::string address = holder.value(key, "");
      if (!address.starts_with("https://")) return;
      const HttpResponse picture = http_send({.url = address});
      ASSERT_TRUE(picture.is_success()) << address;
      const std::string name = fmt::format("site_media/{}/{}.img", text_at(post, "site"), sha256_hex(address));
      fs::create_directories((run_dir / name).parent_path());
      write_file(run_dir / name, picture.body);
      holder[key] = name;
    };
    for (Json& post : posts) {
      for (Json& item : post["media"]) {
        keep(item, item["kind"] == "image" ? "src" : "poster", post);
      }
      if (post["author"].is_object()) keep(post["author"], "avatar", post);
    }
    page->archive_posts(posts);
  }

  // The records of the task's run.
  static Json::array_t archived(std::string_view site) {
    Json::array_t records;
    for (const auto& entry : fs::recursive_directory_iterator(home())) {
      if (entry.path().filename() != "notes.json") continue;
      for (const Json& note : load_notes(entry.path().parent_path()))
        if (note["site"] == site) records.push_back(note);
    }
    return records;
  }

  static constexpr std::string_view LINKEDIN_POST = "7100000000000000001";

  std::vector<std::pair<std::string, std::string>> cited;
  TlsServer server;
  WeixinSite weixin{server};
  XSite x{server};
  InstagramSite instagram{server};
  LinkedInSite linkedin{server};
  // Douyin's fixture answers for every host under tiktokcdn.com, and TikTok's for its own picture host there, which
  // holds only while TikTok's is the newer.
  DouyinSite douyin{server};
  TikTokSite tiktok{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
  std::optional<FrontEnd> page;
};

TEST_P(Sites, OfOneLanguage) {
  choose_sources();
  script_model();
  page->ask(GetParam().question);
  page->await_status("completed");
  page->wait_for(".note-cite");
  keep_pictures_locally();
  page->run(R"(let scroller = document.querySelector(".turn");
               while (scroller.scrollHeight <= scroller.clientHeight) scroller = scroller.parentElement;
               scroller.scrollTop = 0;)");
  page->wait_until("[...document.querySelectorAll('.conv-answer img')].every((picture) => picture.complete)");
  take("sites-answer");
  for (const auto& [site, id] : cited) open_post(site, id);
  page->click(".social-materials__summary");
  page->run("document.querySelector('.social-materials').scrollIntoView()");
  take("sites-materials");
}

INSTANTIATE_TEST_SUITE_P(Languages, Sites, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.code); });

}  // namespace
}  // namespace vemra::test
