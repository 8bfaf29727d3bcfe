// Kills a write at each of its stages and at random moments, and repeats it. The site must never count two.
#include <csignal>

#include "async/sleep.h"
#include "platform/child_process.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/xhs/creator_site.h"
#include "support/xhs/xhs_site.h"
#include "util/json_file.h"
#include "util/random.h"

namespace vemra::test {
namespace {

// Declared in the order in which a write passes them, except for Random. The publishing test
// compares stages with <=, so a new one has to go in its place.
enum class Stage { Filling, Prepared, Reserved, Submitted, Observing, Random };

// Every other round also restarts the browser.
struct KilledWrite : testing::TestWithParam<std::tuple<Stage, bool>> {
  KilledWrite() {
    site.set({.composer = SiteComposer::Works});
    write_file(home() / "picture.jpg", "a picture");
  }

  static Stage stage() { return std::get<Stage>(GetParam()); }

  // The command runs in a process of its own and finds the tab by its target id, so killing it
  // leaves the tab open. The id is read at each start, which lets later commands follow a replaced
  // tab.
  ChildProcess start(const std::string& command, const Json& arguments) const {
    return ChildProcess({XHS_COMMAND_PROGRAM, {tab->page()->target_id(), command, to_json_text(arguments)}},
                        {.output = Stream::Pipe});
  }
  static Json outcome_of(ChildProcess& process) { return parse_json(process.output().read_line().value()); }
  Json run(const std::string& command, const Json& arguments) const {
    ChildProcess process = start(command, arguments);
    return outcome_of(process);
  }

  // Read without the store's lock, so that watching never holds up the write.
  static std::string receipt_status() {
    // Before the first receipt the folder may not exist. The error code turns that into an empty
    // listing and so an empty status.
    std::error_code absent;
    // The listing has no fixed order, so the result is definite only while there is a single
    // receipt.
    for (const auto& file : fs::directory_iterator(home() / ".vemra/actions/receipts", absent)) {
      if (file.path().extension() == ".json") return text_at(read_json_file(file), "status");
    }
    return "";
  }
  // Each test writes either comments or notes, so the sum is the count for the kind under test.
  size_t submits() const { return site.submitted_comments().size() + creator.published().size(); }

  // Polled from outside while the command runs on. The conditions also accept later states, since
  // a quick write can pass a stage between two looks.
  bool has_reached_stage() const {
    const std::string status = receipt_status();
    switch (stage()) {
      case Stage::Filling:
      case Stage::Random:
        // Input on the site shows a comment being filled in, requests to the creator host a note.
        // Random starts here too and adds its delay in kill_during().
        return site.input().size() > 2 || server.requests("creator.xiaohongshu.com").size() > 7;
      case Stage::Prepared:
        return !status.empty() && status != "draft";
      case Stage::Reserved:
        // A submit proves that the reservation came before it, even if no poll caught the
        // "committing" status.
        return status == "committing" || submits() > 0;
      default:
        return submits() > 0;
    }
  }

  // `length` is about how long the command takes once it is filling in.
  void kill_during(const std::string& command, const Json& arguments, std::chrono::milliseconds length) {
    ChildProcess process = start(command, arguments);
    ASSERT_TRUE(poll_until(60s, 50us, [&] { return has_reached_stage(); }));
    // Submitted is killed as soon as the submit is seen. Observing starts from the same signal but
    // lets two of the site's delays pass first.
    if (stage() == Stage::Observing) sleep_for(2 * XhsSite::DELAY);
    if (stage() == Stage::Random) sleep_for(1ms * random_between(0, length.count()));
    // SIGKILL cannot be caught, so the command gets no chance to tidy up its receipt. Waiting for
    // its end ensures that nothing changes the receipt while it is read below.
    process.signal_group(SIGKILL);
    process.wait();
    // A click that was on its way may still arrive.
    sleep_for(500ms);
    fmt::print("killed with the receipt \"{}\" and {} submits\n", receipt_status(), submits());
    if (std::get<bool>(GetParam())) tab.emplace(server);
  }

  // Only a kill between the reservation and the click may leave nothing sent.
  void expect_one_reconciled_submit_or_none() const {
    EXPECT_LE(submits(), 1);
    // With nothing sent, the receipt must still say "committing": the repeats found a reservation
    // whose fate they could not know and held back from sending.
    EXPECT_EQ(receipt_status(), submits() == 1 ? "reconciled" : "committing");
  }

  // The server is declared first because the sites and the tab are built on it and must be
  // destroyed before it.
  TlsServer server;
  XhsSite site{server};
  CreatorSite creator{server};
  std::optional<TestTab> tab{server};
  const Json note = {{"title", "标题"}, {"text", "正文"}, {"media", {home() / "picture.jpg"}}};
};

TEST_P(KilledWrite, CommentIsNeverPostedTwice) {
  const Json comment = {{"note", site.note(0).url()}, {"text", "这杯真不错\n下次还来 😀"}};
  kill_during("comment", comment, 1s);
  // After an early kill the first repeat may be the one that posts. The second then has to
  // recognise that post instead of sending another.
  for (int repeat = 0; repeat < 2; ++repeat) run("comment", comment);
  expect_one_reconciled_submit_or_none();
}

TEST_P(KilledWrite, NoteIsNeverPublishedTwice) {
  // The first two stages fall within preparing, the later ones within committing. For those, the
  // preparation runs to its end before the command to be killed starts.
  if (stage() <= Stage::Prepared) {
    kill_during("prepare-publish", note, 3s);
  } else {
    kill_during("commit-action", run("prepare-publish", note), 2s);
  }
  for (int repeat = 0; repeat < 2; ++repeat) {
    const Json action = {{"action_id", run("prepare-publish", note)["action_id"]}};
    run("commit-action", action);
    // Without a submit there is nothing to reconcile, and the receipt is expected to stay at
    // "committing".
    if (submits() > 0) run("reconcile-action", action);
  }
  expect_one_reconciled_submit_or_none();
}

// Seven stages, with and without a browser restart, make 14 rounds of each test. Random stands
// twice to try more moments.
INSTANTIATE_TEST_SUITE_P(Stages, KilledWrite,
                         testing::Combine(testing::Values(Stage::Filling, Stage::Prepared, Stage::Reserved,
                                                          Stage::Submitted, Stage::Observing, Stage::Random,
                                                          Stage::Random),
                                          testing::Bool()));

using RacedWrite = KilledWrite;

// TEST_F supplies no parameter, so stage() and kill_during() cannot be used here.
TEST_F(RacedWrite, TwoProcessesCommitOneActionOnce) {
  const Json action = {{"action_id", run("prepare-publish", note)["action_id"]}};
  ChildProcess first = start("commit-action", action);
  ChildProcess second = start("commit-action", action);
  // Both processes are started before either outcome is read, so they can overlap. Exactly one of
  // them may report the click.
  EXPECT_NE(is_true_at(outcome_of(first), "final_publish_clicked"),
            is_true_at(outcome_of(second), "final_publish_clicked"));
  EXPECT_EQ(submits(), 1);
}

}  // namespace
}  // namespace vemra::test
