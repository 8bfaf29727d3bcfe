// Every source at once, in the user's own browser and the real window, as a person uses them.
#include "support/chromium.h"
#include "support/dy/douyin_site.h"
#include "support/expectations.h"
#include "support/front_end/front_end.h"
#include "support/github/github_site.h"
#include "support/instagram/instagram_site.h"
#include "support/linkedin/linkedin_site.h"
#include "support/podcast/podcast_catalogue.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "support/weixin/weixin_site.h"
#include "support/x/x_site.h"
#include "support/xhs/xhs_site.h"

namespace vemra::test {
namespace {

using testing::IsSupersetOf;

// What a person sees in one language.
struct Language {
  std::string_view name;
  // A choice under the gear, or "" for the language of a first start.
  std::string_view choice;
  std::string_view question;
  std::string_view follow_up;
};

const Language LANGUAGES[] = {
    {"Chinese", "", "大家怎么看咖啡？", "哪一个最有意思？"},
    {"English", "en", "What do people say about coffee?", "Which one is the most interesting?"},
};

void PrintTo(const Language& language, std::ostream* out) {
  *out << language.name;
}

const std::vector<std::string> SOURCES = {"xhs", "dy",     "tiktok",  "instagram", "linkedin",
                                          "x",   "weixin", "podcast", "github"};

const std::string LINKEDIN_POST = "7100000000000000001";

Reply visit(const std::string& url) {
  return call_tool("navigate_site", {{"url", url}});
}

constexpr char VIDEO_PLAYS[] =
    "document.querySelector('.note-viewer .note-gallery__frame:not([hidden]) video')?.currentTime > 0";

// Holds once the open viewer has drawn a picture and every picture in it has loaded, none replaced by the notice of a
// picture that failed.
constexpr char PICTURES_SHOWN[] = R"js((() => {
  const view = document.querySelector(".note-viewer");
  const pictures = [...(view?.querySelectorAll("img[src]:not([src=''])") ?? [])];
  pictures.find((picture) => !picture.complete)?.scrollIntoView();
  return pictures.length > 0 && !view.querySelector(".note-media__unavailable") &&
    pictures.every((picture) => picture.complete && picture.naturalWidth > 0);
})())js";

// What the viewer must show of a post's media. A video that the run read plays from its downloaded file, though the run
// went on to the next site while it was on its way.
enum class Media { Pictures, Video };

// One post of each source, as the answer cites it and as the viewer must show it.
struct Citation {
  std::string site;
  std::string link;
  // The id of its archived record, or its start.
  std::string note;
  // Of its text or its comments.
  std::string shown;
  Media media = Media::Pictures;
};

struct AllSources : testing::TestWithParam<Language> {
  std::vector<Citation> citations() const {
    const std::string x_post = x.content().posts[0].id;
    const std::string dy_work = douyin.work(0).id;
    const std::string video = TikTokSite::video_ids()[1];
    const std::string shortcode = instagram.post(0).shortcode;
    return {
        {"xhs", fmt::format("note:{}", xhs.note(0).id), xhs.note(0).id, xhs.note(0).comments[0].text},
        {"dy", fmt::format("note:dy:{}", dy_work), fmt::format("dy:{}", dy_work), "第1条评论", Media::Video},
        {"tiktok", fmt::format("note:tiktok:{}", video), fmt::format("tiktok:{}", video), "Cats being cats, part 2",
         Media::Video},
        {"instagram", fmt::format("note:instagram:{}", shortcode), fmt::format("instagram:{}", shortcode),
         instagram.post(0).comments[0].text},
        {"linkedin", fmt::format("note:linkedin:{}", LINKEDIN_POST), fmt::format("linkedin:{}", LINKEDIN_POST),
         "Reply 2 to 2."},
        {"x", fmt::format("note:x:{}", x_post), fmt::format("x:{}", x_post), "Reply 1 to the first brew note."},
        {"weixin", weixin_address, "weixin:", weixin.article(0).paragraphs.front()},
        {"podcast", fmt::format("{}/e/quick", PodcastCatalogue::BASE_URL), "podcast:quick", "Grace · 艾达"},
        {"github", "https://github.com/Ada/Engine", "github:ada/engine", "The Engine"},
    };
  }

  // Cites the article by the address that its reading returned, as a model does.
  Reply answer() {
    return Reply([this](const ModelCall& call) {
      for (const std::string& result : call.results()) {
        if (result.find("\"article_id\"") == std::string::npos) continue;
        weixin_address = text_at(parse_json(result), "url");
      }
      std::string text = "Coffee, everywhere:";
      for (const Citation& citation : citations()) text += fmt::format(" [{}]({})", citation.site, citation.link);
      return say(text);
    });
  }

  // Every source through the tools that a run is given for it.
  void script_question() {
    const XPost x_post = x.content().posts[0];
    const std::string video = TikTokSite::video_ids()[1];
    model.script({
        call_tool("search", {{"query", "咖啡"}, {"num_notes", 2}, {"num_comments", 1}}),
        visit(douyin.work(0).url()),
        call_site_skill("dy", "videoDetail"),
        call_site_skill("dy", "comments", {{"limit", 5}}),
        visit(fmt::format("https://www.tiktok.com/@{}/video/{}", TikTokSite::handle_of(video), video)),
        call_site_skill("tiktok", "videoDetail"),
        visit(instagram.post(0).url()),
        call_site_skill("instagram", "postDetail"),
        call_site_skill("instagram", "comments", {{"limit", 20}}),
        visit(fmt::format("https://www.linkedin.com/feed/update/urn:li:activity:{}/", LINKEDIN_POST)),
        call_site_skill("linkedin", "postDetail"),
        call_site_skill("linkedin", "comments", {{"limit", 20}}),
        visit(fmt::format("https://x.com/{}/status/{}", x_post.author, x_post.id)),
        call_site_skill("x", "postDetail"),
        call_site_skill("x", "comments", {{"limit", 20}}),
        call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 12}}),
        call_tool("read_weixin_article", {{"url", weixin.link_of(0)}}),
        call_tool("search_podcast_episodes", {{"query", "looms"}}),
        call_tool("github_request", {{"url", "/search/repositories?q=looms"}}),
        answer(),
    });
  }

  void choose_language() {
    if (GetParam().choice.empty()) return;
    page.click("#settings-toggle");
    page.click(fmt::format("[data-settings-lang={}]", GetParam().choice));
    page.click("#settings-toggle");
  }

  // The first choice folds the picker, which then stays open for the others.
  void tick_every_source() {
    page.pick_source(SOURCES[0]);
    page.pick_source(SOURCES[1]);
    for (size_t index = 2; index < SOURCES.size(); ++index)
      page.click(fmt::format("[data-composer-site={}]", SOURCES[index]));
    page.click("#composer-sources-toggle");
    for (const std::string& site : SOURCES)
      page.wait_for(fmt::format("#composer-sources-toggle [data-platform={}]", site));
  }

  void open(const Citation& citation) {
    SCOPED_TRACE(citation.site);
    page.click(fmt::format(".conv-answer [data-note-cite^='{}'] .note-cite", citation.note));
    page.await_text(".note-viewer", citation.shown);
    if (citation.media == Media::Pictures) page.wait_until(PICTURES_SHOWN, 60s);
    if (citation.media == Media::Video) page.wait_until(VIDEO_PLAYS, 60s);
    page.press({TestWindow::ESCAPE});
    page.wait_until_gone(".note-viewer");
  }

  void count_materials_of_each_site() {
    page.wait_for(".social-materials");
    for (const std::string& site : SOURCES) {
      const std::string count =
          page.text_of(fmt::format(".social-materials__group[data-key={}] .social-materials__count", site));
      EXPECT_GE(std::stoi(count), 1) << site;
    }
  }

  TlsServer server;
  XhsSite xhs{server};
  DouyinSite douyin{server};
  TikTokSite tiktok{server};
  InstagramSite instagram{server};
  LinkedInSite linkedin{server};
  XSite x{server};
  WeixinSite weixin{server};
  PodcastCatalogue podcasts{server};
  GithubSite github{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server, .profile = home() / ".config/chromium"}};
  FrontEnd page;
  // Set by the model's last step, before the answer arrives.
  std::string weixin_address;
};

TEST_P(AllSources, OneQuestionReadsEverySiteAndItsCitationsOpenAndOutlastAQuit) {
  choose_language();
  page.connect_users_browser();
  tick_every_source();
  script_question();
  page.ask(GetParam().question);
  page.await_status("completed", 150s);

  EXPECT_THAT(model.calls().at(0).tools,
              IsSupersetOf({"search", "run_site_browser_tool", "search_weixin_articles", "read_weixin_article",
                            "search_podcast_episodes", "github_request", "wait_for_x_login", "wait_for_instagram_login",
                            "wait_for_linkedin_login", "wait_for_tiktok_login", "wait_for_douyin_login"}));
  for (const std::string& result : model.calls().back().results())
    EXPECT_THAT(result, Not(HasSubstr("\"ok\": false"))) << result;
  for (const Citation& citation : citations()) open(citation);
  count_materials_of_each_site();

  model.script({say("The Engine.")});
  page.reply(GetParam().follow_up);
  page.await_text(".conv-answer", "The Engine.");
  page.await_status("completed");
  EXPECT_THAT(model.calls().back().history_text(), HasSubstr("Coffee, everywhere:"));

  EXPECT_TRUE(page.quit().succeeded());
  page.restart();
  page.connect_users_browser();
  page.open_newest_task();
  page.wait_for(".turn + .turn");
  EXPECT_THAT(page.texts_of(".conv-user__bubble"),
              ElementsAre(std::string(GetParam().question), std::string(GetParam().follow_up)));
  EXPECT_EQ(page.count(".turn:first-child .conv-answer [data-note-cite]"), SOURCES.size());
  // One whose pictures load from the site, and one whose pictures the program keeps.
  for (const Citation& citation : citations()) {
    if (citation.site == "x" || citation.site == "weixin") open(citation);
  }
  count_materials_of_each_site();

  page.click("#sidebar-new");
  page.click("#composer-sources-toggle");
  page.click("[data-composer-site=auto]");
  page.wait_for("#composer-sources-toggle [data-platform=auto]");
  model.script({call_tool("github_request", {{"url", "/search/repositories?q=looms"}}),
                say("See [the Engine](https://github.com/Ada/Engine).")});
  page.reply(GetParam().question);
  page.wait_for(".conversation");
  page.await_status("completed");
  EXPECT_THAT(model.calls().at(model.call_count() - 2).tools,
              IsSupersetOf({"search", "run_site_browser_tool", "read_weixin_article", "github_request",
                            "search_podcast_episodes", "wait_for_tiktok_login"}));
  open(citations().back());
}

INSTANTIATE_TEST_SUITE_P(Languages, AllSources, testing::ValuesIn(LANGUAGES),
                         [](const auto& language) { return std::string(language.param.name); });

}  // namespace
}  // namespace vemra::test
