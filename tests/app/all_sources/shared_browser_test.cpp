// Tasks on different sites at once, in the one browser of the user.
#include <set>

#include "async/one_shot.h"
#include "support/application/test_application.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/instagram/instagram_site.h"
#include "support/linkedin/linkedin_site.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"
#include "support/tiktok/tiktok_site.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

// What one task reads, and what only its own site's page shows.
struct Reading {
  std::string site;
  std::string url;
  std::string tool;
  // Must turn up in this site's reading and in none of the other three.
  std::string own_id;
};

struct SharedBrowser : testing::Test {
  std::vector<Reading> readings() const {
    const XPost post = x.content().posts[0];
    const std::string video = TikTokSite::video_ids()[1];
    return {
        {"x", fmt::format("https://x.com/{}/status/{}", post.author, post.id), "postDetail", post.id},
        {"instagram", instagram.post(0).url(), "postDetail", instagram.post(0).shortcode},
        {"linkedin", "https://www.linkedin.com/feed/update/urn:li:activity:7100000000000000001/", "postDetail",
         "7100000000000000001"},
        {"tiktok", fmt::format("https://www.tiktok.com/@{}/video/{}", TikTokSite::handle_of(video), video),
         "videoDetail", video},
    };
  }

  Json task(const Json& id) { return app.invoke("agent_task_get", {{"taskId", id}}); }

  TlsServer server;
  XSite x{server};
  InstagramSite instagram{server};
  LinkedInSite linkedin{server};
  TikTokSite tiktok{server};
  ScriptedModel model{server};
  Chromium browser{{.server = &server}};
  // Members are built in the order declared, so the variable names the running browser before the
  // application starts, and the application is gone before either of them.
  const EnvSetting browser_address{"VEMRA_CDP_WS", browser.websocket_url()};
  TestApplication app;
};

TEST_F(SharedBrowser, ThreeTasksOnThreeSitesEachReadTheirOwnTabWhileAFourthWaits) {
  OneShot<> gate;
  for (const Reading& reading : readings()) {
    // It waits until three tasks stand on their pages at once.
    const Reply read = call_site_skill(reading.site, reading.tool);
    // The key is the text that the task is started with, so each task gets its own replies however
    // the calls of the tasks interleave.
    model.script_for("read " + reading.site,
                     {call_tool("navigate_site", {{"url", reading.url}}), read.after(gate), say("done")});
  }
  // Started in the order of readings(), so ids[3] is the one that finds three tasks ahead of it.
  std::vector<Json> ids;
  for (const Reading& reading : readings())
    ids.push_back(
        app.invoke("agent_task_start", {{"task", "read " + reading.site}, {"sites", {reading.site}}})["task_id"]);

  // Calls count from 0, so this is the sixth: three tasks have each asked for their navigation and
  // then for their read, which the gate holds. A call by the fourth task would make the count
  // below 7.
  model.await_call(5);
  std::set<std::string> tabs;
  for (size_t index = 0; index < 3; ++index) {
    const Json running = task(ids[index]);
    EXPECT_EQ(running["status"], "running") << running;
    tabs.insert(text_at(running, "target_id"));
  }
  EXPECT_EQ(tabs.size(), 3u);
  // Three different values could still include one empty id, which would mean a task without a
  // tab.
  EXPECT_FALSE(tabs.contains(""));
  EXPECT_EQ(task(ids[3])["status"], "queued");
  EXPECT_EQ(model.call_count(), 6u);

  gate.set();
  for (const Json& id : ids)
    EXPECT_TRUE(eventually([&] { return task(id)["status"] == "completed"; }, 120s)) << task(id);
  for (const Reading& reading : readings()) {
    SCOPED_TRACE(reading.site);
    std::vector<ModelCall> calls = model.calls();
    std::erase_if(calls, [&](const ModelCall& call) { return call.last_user_text() != "read " + reading.site; });
    // One call each for the navigation, the read and the closing words. The third carries the
    // read's result, and the assertion must stop the test before calls[2] if it is absent.
    ASSERT_EQ(calls.size(), 3u);
    const std::string read = calls[2].last_result();
    EXPECT_THAT(read, HasSubstr(reading.own_id));
    EXPECT_THAT(read, Not(HasSubstr("\"ok\": false")));
    for (const Reading& other : readings()) {
      if (other.site != reading.site) {
        EXPECT_THAT(read, Not(HasSubstr(other.own_id)));
      }
    }
  }
}

}  // namespace
}  // namespace vemra::test
