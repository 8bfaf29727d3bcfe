// Kills the comment command with SIGKILL at each stage of its write and at a random moment, and starts it again, in
// some rounds with a restarted browser. The site must never count two, and what it counted is reconciled.
#include <random>

#include "async/task.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/linkedin/adapter.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/linkedin/linkedin_site.h"
#include "support/tab/ordered_processes.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

enum class Stage { Typing, Prepared, Reserved, SubmitReceived, Observing, Random };

constexpr size_t PROCESSES = 12;
const std::string POST_URL = "https://www.linkedin.com/feed/update/urn:li:activity:7100000000000000001/";

Json run_on(const SharedPage& page, std::string_view command, const Json& arguments) {
  const NativeSiteAdapter site = linkedin::native_adapter();
  return std::ranges::find(site.commands, command, &SiteCommand::name)->handler(page, arguments, {});
}

std::string text_of(int round) {
  return fmt::format("Round {} 👍\nthanks", round);
}

// Runs the comment command that its order asks for, and leaves its answer or its failure where the order says.
void comment_when_ordered(const Json& order, const SharedPage& page) {
  const Path answer = text_at(order, "answer");
  const std::string failure = error_of([&] {
    const Json result =
        run_on(page, "comment", {{"post", POST_URL}, {"text", text_at(order, "text")}, {"wait_seconds", 3}});
    write_file(answer, to_json_text(result["data"]));
  });
  if (failure != "(no error)") write_file(answer, failure);
}

struct KilledComments : testing::Test {
  ForkedProcess& order(const std::string& text) {
    answer = home() / fmt::format("answer-{}.json", ++orders);
    return processes.order(browser->websocket_url(), {{"text", text}, {"answer", answer.string()}});
  }

  std::optional<ActionReceipt> receipt(const std::string& text) const {
    const std::string key = fmt::format("linkedin:comment:{}:{}:{}", LinkedInSite::VIEWER.id, site.post(0).id, text);
    return store.load_optional(ActionStore::action_id_for(key));
  }
  size_t sent(const std::string& text) const { return std::ranges::count(site.submitted_comments(), text); }
  size_t keys_typed() const {
    return std::ranges::count_if(site.input(), [](const SiteInput& input) { return input.type == "key"; });
  }

  bool reached(Stage stage, const std::string& text, size_t keys_before) const {
    const auto status = [&]() -> std::optional<SocialActionStatus> {
      const auto found = receipt(text);
      return found ? std::optional(found->status) : std::nullopt;
    };
    switch (stage) {
      case Stage::Typing:
        return keys_typed() > keys_before + 3;
      case Stage::Prepared:
        return status() == SocialActionStatus::Prepared;
      case Stage::Reserved:
        return status() == SocialActionStatus::Committing;
      case Stage::SubmitReceived:
      case Stage::Observing:
        return sent(text) > 0;
      case Stage::Random:
        return true;
    }
    return true;
  }

  // Before any member that starts a thread.
  OrderedProcesses processes{PROCESSES, comment_when_ordered};
  // Where the process that was ordered last leaves its answer.
  Path answer;
  size_t orders = 0;
  TlsServer server;
  LinkedInSite site{server};
  std::optional<Chromium> browser{std::in_place, ChromiumOptions{.server = &server}};
  const ActionStore store = ActionStore::open_default();
};

TEST_F(KilledComments, NeverSendTwiceAndWhatWasSentIsReconciled) {
  std::mt19937 random(7);
  const Stage stages[] = {Stage::Typing,         Stage::Prepared,  Stage::Reserved,
                          Stage::SubmitReceived, Stage::Observing, Stage::Random};
  int round = 0;
  int interrupted = 0;
  for (const Stage stage : stages) {
    const std::string text = text_of(++round);
    site.set({.composer = stage == Stage::Observing ? SiteComposer::ShowsLate : SiteComposer::Works});
    // A tab that a killed process left behind would keep the focus from the next one's.
    if (round > 1) browser.emplace(ChromiumOptions{.server = &server});
    const size_t keys_before = keys_typed();
    ForkedProcess& killed = order(text);
    if (stage == Stage::Random) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 4000));
    EXPECT_TRUE(eventually([&] { return reached(stage, text, keys_before) || fs::exists(answer); }, 60s)) << round;
    // On a busy machine a stage can pass between two looks; such a round is an uninterrupted one.
    if (!fs::exists(answer)) ++interrupted;
    killed.kill();

    if (round % 2 == 0) browser.emplace(ChromiumOptions{.server = &server});
    site.show_taken_comments();
    EXPECT_TRUE(order(text).succeeded()) << round;

    const std::optional<ActionReceipt> settled = receipt(text);
    EXPECT_LE(sent(text), 1) << round;
    ASSERT_TRUE(settled) << round;
    if (sent(text) == 1) {
      EXPECT_EQ(settled->status, SocialActionStatus::Reconciled) << round;
    } else {
      // A reservation whose click never left stays unknown: nothing may send it again.
      EXPECT_TRUE(is_unsettled(*settled)) << round;
    }
  }
  EXPECT_GE(interrupted, 4);
}

}  // namespace
}  // namespace vemra::test
