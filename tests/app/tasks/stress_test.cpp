#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <tuple>

#include "support/dy/douyin_site.h"
#include "support/instagram/instagram_site.h"
#include "support/linkedin/linkedin_site.h"
#include "support/tiktok/tiktok_site.h"
#include "support/weixin/weixin_site.h"
#include "support/x/x_site.h"
#include "task_fixture.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// Shared by the test and the model's connections. VEMRA_TEST_SEED replays a run.
class Dice {
 public:
  Dice() : seed_(chosen_seed()), engine_(seed_) { std::cout << "seed " << seed_ << '\n'; }
  uint32_t seed() const { return seed_; }
  // From 0 to sides - 1.
  int roll(int sides) {
    const std::lock_guard lock(mutex_);
    return std::uniform_int_distribution(0, sides - 1)(engine_);
  }

 private:
  static uint32_t chosen_seed() {
    const char* given = std::getenv("VEMRA_TEST_SEED");
    return given ? parse_number<uint32_t>(given).value() : std::random_device()();
  }

  const uint32_t seed_;
  std::mutex mutex_;
  std::mt19937 engine_;
};

struct Tracked {
  std::string id;
  Path session_dir;
  size_t runs = 1;
  // What a cancel answered, which the run's ending must keep.
  std::optional<Json> ending;
  std::optional<std::string> deleted_tab;
  bool deleted = false;
};

bool is_ending(const Json& kind) {
  return kind == "completed" || kind == "failed" || kind == "cancelled" || kind == "interrupted";
}

class Stress : public TaskFixture {
 protected:
  // Starts, cancels, deletes and replies to tasks in a random order, `steps` times, with a model whose every reply
  // comes after a random pause and is one of `replies`; then checks that each task that was kept ended every run
  // once, as a cancel said, and is found so after a restart, and that a deleted one left nothing behind.
  void stress(int steps, const std::function<std::string(size_t index)>& start_task,
              const std::function<std::vector<Reply>(const ModelCall& call)>& replies) {
    launch_with_users_browser();
    const auto dice = std::make_shared<Dice>();
    SCOPED_TRACE(fmt::format("VEMRA_TEST_SEED={}", dice->seed()));
    model_.otherwise([dice, replies](const ModelCall& call) {
      std::this_thread::sleep_for(dice->roll(30) * 1ms);
      const std::vector<Reply> choices = replies(call);
      return choices[dice->roll(static_cast<int>(choices.size()))];
    });

    std::vector<Tracked> tasks;
    const auto pick = [&]() -> Tracked* {
      std::vector<Tracked*> alive;
      for (Tracked& task : tasks)
        if (!task.deleted) alive.push_back(&task);
      return alive.empty() ? nullptr : alive[dice->roll(static_cast<int>(alive.size()))];
    };
    for (int step = 0; step < steps; ++step) {
      std::this_thread::sleep_for(dice->roll(15) * 1ms);
      const int action = dice->roll(5);
      Tracked* task = pick();
      if (action <= 1 || !task) {
        const std::string id = start_task(tasks.size());
        tasks.push_back({.id = id, .session_dir = text_at(this->task(id), "session_dir")});
      } else if (action == 2) {
        const Json answer = ask("agent_task_cancel", task->id)["status"];
        EXPECT_THAT(std::string(answer), testing::AnyOf("completed", "cancelled")) << task->id;
        task->ending = answer;
      } else if (action == 3) {
        const Json target = this->task(task->id)["target_id"];
        const std::string error = error_of([&] { ask("agent_task_delete", task->id); });
        if (error == "(no error)") {
          task->deleted = true;
          if (target.is_string()) task->deleted_tab = target.get<std::string>();
        } else {
          EXPECT_EQ(error, "task is still active; cancel it before deleting");
        }
      } else {
        const std::string error = error_of([&] { reply(task->id, "more"); });
        if (error == "(no error)") {
          ++task->runs;
          task->ending.reset();
        } else {
          EXPECT_THAT(error, StartsWith("task is still running")) << task->id;
        }
      }
    }

    await_every_end(tasks);
    std::map<std::string, Json> statuses;
    size_t replied = 0;
    size_t deleted = 0;
    for (const Tracked& tracked : tasks) {
      replied += tracked.runs - 1;
      if (tracked.deleted) {
        ++deleted;
        EXPECT_EQ(error_of([&] { task(tracked.id); }), "task not found");
        if (tracked.deleted_tab) {
          EXPECT_TRUE(eventually([&] { return !user_->sees(*tracked.deleted_tab); }));
        }
        continue;
      }
      const Json ended = await_end(tracked.id);
      statuses[tracked.id] = ended["status"];
      EXPECT_THAT(std::string(ended["status"]), testing::AnyOf("completed", "cancelled")) << tracked.id;
      if (tracked.ending) {
        EXPECT_EQ(ended["status"], *tracked.ending) << tracked.id;
      }
      // A run that was cancelled before it began has no record of its own.
      if (fs::exists(Path(text_at(ended, "run_dir")) / "run.json")) {
        EXPECT_EQ(stored(ended, "run_dir", "run.json")["status"], ended["status"]) << tracked.id;
      }
      const Json turns = turns_of(ended);
      ASSERT_EQ(turns.size(), tracked.runs) << tracked.id;
      EXPECT_EQ(turns.back()["status"], ended["status"]) << tracked.id;

      const Json records = ask("agent_task_events", tracked.id);
      EXPECT_EQ(records.back()["sequence"], records.size()) << tracked.id;
      EXPECT_EQ(std::ranges::count_if(records, [](const Json& record) { return is_ending(record["kind"]); }),
                static_cast<ptrdiff_t>(tracked.runs))
          << tracked.id;
    }

    std::cout << fmt::format("{} tasks, {} replies, {} deleted, {} cancelled, {} model calls\n", tasks.size(), replied,
                             deleted, std::ranges::count(statuses | std::views::values, "cancelled"),
                             model_.call_count());

    app_.reset();
    for (const Tracked& tracked : tasks) EXPECT_EQ(fs::exists(tracked.session_dir), !tracked.deleted) << tracked.id;
    launch();
    std::map<std::string, Json> restarted;
    for (const Json& task : app_->invoke("agent_task_list")) restarted[text_at(task, "task_id")] = task["status"];
    EXPECT_EQ(restarted, statuses);
  }

 private:
  // At most three runs go at once, so the last of a long queue starts long after the first, and on a slow machine no
  // fixed time covers them all. The wait fails only once no run has added a record for the usual limit.
  void await_every_end(const std::vector<Tracked>& tasks) {
    const auto progress = [&] {
      size_t records = 0;
      bool over = true;
      for (const Tracked& tracked : tasks) {
        if (tracked.deleted) continue;
        const Json events = ask("agent_task_events", tracked.id);
        records += events.size();
        over = over && is_ending(events.back()["kind"]);
      }
      return std::pair(records, over);
    };
    for (size_t seen = 0;;) {
      size_t records = 0;
      bool over = false;
      const bool moved = eventually([&] {
        std::tie(records, over) = progress();
        return over || records > seen;
      });
      if (over) return;
      ASSERT_TRUE(moved) << "no run has moved while " << seen << " records were out";
      seen = records;
    }
  }
};

TEST_F(Stress, RandomCancelsDeletesAndRepliesAmongQueuedTasksLeaveOneEndingARunAndNoStrayFile) {
  stress(
      80, [&](size_t index) { return start(fmt::format("task {}", index)); },
      [](const ModelCall&) {
        return std::vector<Reply>{call_tool("shell", {{"command", "true"}}), visit("https://a.example.test/"),
                                  say("ok"), say("ok")};
      });
}

// The fixture sites, all served to the user's browser.
class SitesStress : public Stress {
 protected:
  static Reply skill(std::string_view site, std::string_view tool, const Json& arguments) {
    return call_tool("run_site_browser_tool", {{"site_id", site}, {"tool_name", tool}, {"args", arguments}});
  }

  // Two ways to read each site, as its runs are offered them: the first opens it.
  std::map<std::string, std::vector<Reply>> reads() const {
    return {
        {"weixin",
         {call_tool("search_weixin_articles", {{"query", "咖啡"}, {"num", 3}}),
          call_tool("read_weixin_article", {{"url", weixin_.article_url(0)}})}},
        {"x",
         {visit("https://x.com/search?q=brew&src=typed_query&f=live"), skill("x", "searchResults", {{"limit", 5}})}},
        {"instagram",
         {visit("https://www.instagram.com/explore/search/keyword/?q=coffee"),
          skill("instagram", "searchResults", {{"limit", 5}})}},
        {"linkedin",
         {visit("https://www.linkedin.com/search/results/people/?keywords=data%20analyst"),
          skill("linkedin", "searchResults", {{"limit", 5}, {"result_type", "people"}})}},
        {"tiktok", {visit("https://www.tiktok.com/search?q=cats"), skill("tiktok", "videoCards", {{"limit", 5}})}},
        {"dy",
         {visit("https://www.douyin.com/search/%E5%92%96%E5%95%A1?type=general"),
          skill("dy", "videoCards", {{"limit", 5}})}},
    };
  }

  WeixinSite weixin_{server_};
  XSite x_{server_};
  InstagramSite instagram_{server_};
  LinkedInSite linkedin_{server_};
  TikTokSite tiktok_{server_};
  DouyinSite douyin_{server_};
};

TEST_F(SitesStress, RandomCancelsDeletesAndRepliesAcrossTheSitesLeaveOneEndingARunAndNoStrayFile) {
  const std::map<std::string, std::vector<Reply>> sites = reads();
  std::vector<std::string> ids;
  for (const auto& [site, ways] : sites) ids.push_back(site);
  stress(
      60,
      [&](size_t index) {
        const std::string& site = ids[index % ids.size()];
        return app_
            ->invoke("agent_task_start",
                     {{"task", fmt::format("task {} on {}", index, site)}, {"sites", {site}}})["task_id"]
            .get<std::string>();
      },
      [sites](const ModelCall& call) {
        // The run's site is the last word of its task, which the conversation's first message holds.
        const std::string& task = call.messages.front().text;
        std::vector<Reply> choices = sites.at(task.substr(task.rfind(' ') + 1));
        if (call.results().empty()) return std::vector<Reply>{choices.front()};
        choices.push_back(say("ok"));
        choices.push_back(say("ok"));
        return choices;
      });
}

}  // namespace
}  // namespace vemra::test
