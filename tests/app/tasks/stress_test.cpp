#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "task_fixture.h"
#include "util/text.h"

namespace vemra::test {
namespace {

using Stress = TaskFixture;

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

TEST_F(Stress, RandomCancelsDeletesAndRepliesAmongQueuedTasksLeaveOneEndingARunAndNoStrayFile) {
  launch_with_users_browser();
  const auto dice = std::make_shared<Dice>();
  SCOPED_TRACE(fmt::format("VEMRA_TEST_SEED={}", dice->seed()));
  model_.otherwise([dice](const ModelCall&) {
    std::this_thread::sleep_for(dice->roll(30) * 1ms);
    const Reply replies[] = {call_tool("shell", {{"command", "true"}}), visit("https://a.example.test/"), say("ok"),
                             say("ok")};
    return replies[dice->roll(std::size(replies))];
  });

  std::vector<Tracked> tasks;
  const auto pick = [&]() -> Tracked* {
    std::vector<Tracked*> alive;
    for (Tracked& task : tasks)
      if (!task.deleted) alive.push_back(&task);
    return alive.empty() ? nullptr : alive[dice->roll(static_cast<int>(alive.size()))];
  };
  for (int step = 0; step < 80; ++step) {
    std::this_thread::sleep_for(dice->roll(15) * 1ms);
    const int action = dice->roll(5);
    Tracked* task = pick();
    if (action <= 1 || !task) {
      const std::string id = start(fmt::format("task {}", tasks.size()));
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

  std::map<std::string, Json> statuses;
  size_t replies = 0;
  size_t deleted = 0;
  for (const Tracked& tracked : tasks) {
    replies += tracked.runs - 1;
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
    EXPECT_EQ(turns.size(), tracked.runs) << tracked.id;
    EXPECT_EQ(turns.back()["status"], ended["status"]) << tracked.id;

    const Json records = ask("agent_task_events", tracked.id);
    EXPECT_EQ(records.back()["sequence"], records.size()) << tracked.id;
    EXPECT_EQ(std::ranges::count_if(records, [](const Json& record) { return is_ending(record["kind"]); }),
              static_cast<ptrdiff_t>(tracked.runs))
        << tracked.id;
  }

  std::cout << fmt::format("{} tasks, {} replies, {} deleted, {} cancelled, {} model calls\n", tasks.size(), replies,
                           deleted, std::ranges::count(statuses | std::views::values, "cancelled"),
                           model_.call_count());

  app_.reset();
  for (const Tracked& tracked : tasks) EXPECT_EQ(fs::exists(tracked.session_dir), !tracked.deleted) << tracked.id;
  launch();
  std::map<std::string, Json> restarted;
  for (const Json& task : app_->invoke("agent_task_list")) restarted[text_at(task, "task_id")] = task["status"];
  EXPECT_EQ(restarted, statuses);
}

}  // namespace
}  // namespace vemra::test
