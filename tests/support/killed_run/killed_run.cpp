/*
 * Plays numbered tasks against a scripted model and a test site, and kills the program at a chosen
 * stage of one. `start` raises the round and notes the counts that `reaches` compares with; after
 * a kill and restart, `check_what_was_stored` reads what is on disk, and `finish` brings the
 * newest task to completion. The round number ties the parts together: it stands in the task's
 * text, the model reads it back from there, and the comment's text is made from it, so the site's
 * comments can be counted per task.
 */
#include "support/killed_run/killed_run.h"

#include "config/paths.h"
#include "support/expectations.h"
#include "support/stored_files.h"
#include "support/temporary_home.h"
#include "util/json_file.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr std::string_view ROUND_MARK = "[round ";
constexpr const char* REPORT = "report.csv";

// The task's round, from the text that started it.
int round_of(const ModelCall& call) {
  // The mark must be in the history. If that begins with "[round 12] read", `start` is 7 and the
  // bracket is at 9, so "12" is parsed.
  const std::string history = call.history_text();
  const size_t start = history.find(ROUND_MARK) + ROUND_MARK.size();
  return parse_number<int>(std::string_view(history).substr(start, history.find(']', start) - start)).value();
}

// The tool calls of the model since the user last wrote, and whether that was the task itself.
std::pair<size_t, bool> progress_of(const ModelCall& call) {
  size_t turn_start = 0;
  size_t user_texts = 0;
  for (size_t index = 0; index < call.messages.size(); ++index) {
    const SeenMessage& message = call.messages[index];
    // Tool results also arrive in messages from the user, so only one with text and no results
    // begins a turn.
    if (message.from_user && message.tool_results.empty() && !message.text.empty()) {
      turn_start = index;
      ++user_texts;
    }
  }
  size_t calls = 0;
  for (size_t index = turn_start; index < call.messages.size(); ++index)
    calls += call.messages[index].tool_calls.size();
  return {calls, user_texts == 1};
}

}  // namespace

KilledRuns::KilledRuns() {
  site_.set({.composer = SiteComposer::Works});
  set_env("VEMRA_CDP_WS", browser_.websocket_url());
  // Reads two notes the first time; a continuation, as a model does that is unsure what went through, does the
  // rest again from the comment on.
  model_.otherwise([this](const ModelCall& call) {
    const auto [calls, first_turn] = progress_of(call);
    const std::vector<Reply> plan = {
        call_tool("search", {{"query", "咖啡"}, {"num_notes", 2}, {"num_comments", 0}}),
        call_tool("comment", {{"note", site_.note(0).url()}, {"text", comment_text(round_of(call))}}),
        call_tool("shell", {{"command", fmt::format("printf 'note,likes\\n{},1\\n' > {}", site_.note(0).id, REPORT)}}),
        call_tool("publish_artifact", {{"path", REPORT}}),
    };
    // Right after "go on" no calls are counted, so a continuation begins at step 1, the comment.
    // In the first turn four calls give step 4, past the plan's end, which brings the closing
    // answer.
    const size_t step = calls + (first_turn ? 0 : 1);
    if (step < plan.size()) return plan[step];
    const std::lock_guard lock(held_mutex_);
    return held_answers_.empty() ? say("Done.") : say("Done.").after(held_answers_.back());
  });
  // Comes last, so that the browser's address and the model's answers are in place when the
  // program starts.
  window_.emplace();
}

std::string KilledRuns::comment_text(int round) {
  return fmt::format("第{}杯真不错\n下次还来 😀", round);
}

std::string KilledRuns::start() {
  ++round_;
  // Both counts are taken before the task is queued, as it may call the model or open a note at
  // once.
  calls_before_ = model_.call_count();
  notes_before_ = site_.requested_notes().size();
  const Json queued =
      window_->invoke("agent_task_start",
                      {{"task", fmt::format("{}{}] read, comment, publish", ROUND_MARK, round_)}, {"sites", {"xhs"}}});
  newest_ = text_at(queued, "task_id");
  return newest_;
}

bool KilledRuns::reaches(RunStage stage) {
  if (stage == RunStage::Answering) {
    const std::lock_guard lock(held_mutex_);
    // The gate must be in the list before the model is asked for its closing answer, or that
    // answer is not held.
    held_answers_.emplace_back();
  }
  const auto reached = [&] {
    switch (stage) {
      case RunStage::Reading:
        return site_.requested_notes().size() > notes_before_;
      case RunStage::Commented:
        return has_commented();
      case RunStage::Answering:
        // Four calls bring the four tool calls of the plan; the fifth asks for the closing answer.
        return model_.call_count() > calls_before_ + 4;
    }
    return false;
  };
  return eventually(reached, 120s);
}

bool KilledRuns::has_commented() const {
  return std::ranges::count(site_.submitted_comments(), comment_text(round_), &SiteComment::text) > 0;
}

void KilledRuns::kill_and_restart() {
  window_->kill();
  {
    const std::lock_guard lock(held_mutex_);
    // Opened only after the kill, so that the held answer cannot complete the task first.
    if (!held_answers_.empty()) held_answers_.back().set();
  }
  window_->restart();
}

std::string KilledRuns::check_what_was_stored() {
  expect_stored_files_parse(vemra_home_dir());
  for (const auto& [id, status] : ended_) EXPECT_EQ(task(id)["status"], status) << id;
  const Json newest = task(newest_);
  const std::string status = text_at(newest, "status");
  EXPECT_THAT(status, testing::AnyOf("interrupted", "completed"));
  if (const auto run_dir = string_at(newest, "run_dir"); run_dir && fs::exists(Path(*run_dir) / "run.json")) {
    EXPECT_EQ(read_json_file(Path(*run_dir) / "run.json")["status"], status);
    // A run killed before its first tool call may have no such folder; with the error code the
    // loop is then empty instead of throwing.
    std::error_code none_yet;
    for (const auto& tool_dir : fs::directory_iterator(Path(*run_dir) / "tools", none_yet)) {
      // A kill may come between making the folder and writing its record.
      const Path manifest = tool_dir.path() / "tool.json";
      if (!fs::exists(manifest)) continue;
      EXPECT_THAT(text_at(read_json_file(manifest), "status"), testing::AnyOf("completed", "failed", "interrupted"))
          << manifest;
    }
  }
  if (status == "completed") ended_[newest_] = status;
  return status;
}

void KilledRuns::finish() {
  if (ends_as(newest_) == "interrupted")
    window_->invoke("agent_task_reply", {{"taskId", newest_}, {"message", "go on"}});
  EXPECT_EQ(ends_as(newest_), "completed") << task(newest_).dump();
  ended_[newest_] = "completed";
}

std::string KilledRuns::ends_as(const std::string& id) {
  std::string status;
  const auto ended = [&] {
    status = text_at(task(id), "status");
    return status != "queued" && status != "running";
  };
  EXPECT_TRUE(eventually(ended, 120s)) << id << " is still " << status;
  return status;
}

void KilledRuns::expect_no_comment_sent_twice() const {
  const std::vector<SiteComment> sent = site_.submitted_comments();
  // None at all is allowed too, since a task can be killed before it comments.
  for (int round = 1; round <= round_; ++round)
    EXPECT_LE(std::ranges::count(sent, comment_text(round), &SiteComment::text), 1) << "round " << round;
}

Json KilledRuns::task(const std::string& id) {
  return window_->invoke("agent_task_get", {{"taskId", id}});
}

}  // namespace vemra::test
