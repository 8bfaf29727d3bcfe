// The comment command killed with SIGKILL at each stage, and started again: the site never counts two.
#include <random>

#include "command_fixture.h"
#include "sites/common/actions/guarded_write.h"
#include "support/chromium.h"
#include "support/tab/ordered_processes.h"

namespace vemra::test {
namespace {

enum class Stage { Typing, Reserved, SubmitReceived, Observing, Random };

constexpr size_t PROCESSES = 16;
constexpr std::string_view SHORTCODE = "Cof000ee";

std::string text_of(int round) {
  return fmt::format("Round {} ☕\nthanks", round);
}

// Runs the comment command that its order asks for.
void comment_when_ordered(const Json& order, const SharedPage& page) {
  InstagramCommands::run_on(page, "comment",
                            {{"post", SHORTCODE}, {"text", text_at(order, "text")}, {"wait_seconds", 3}});
}

struct KilledComments : testing::Test {
  ForkedProcess& order(const std::string& text) { return processes.order(browser->websocket_url(), {{"text", text}}); }

  std::optional<ActionReceipt> receipt(const std::string& text) const {
    const std::string key = fmt::format("instagram:comment:{}:{}:{}", InstagramSite::VIEWER, SHORTCODE, text);
    return store.load_optional(ActionStore::action_id_for(key));
  }
  size_t sent(const std::string& text) const {
    return std::ranges::count(site.submitted_comments(), std::pair(std::string(SHORTCODE), text));
  }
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
  TlsServer server;
  InstagramSite site{server};
  std::optional<Chromium> browser{std::in_place, ChromiumOptions{.server = &server}};
  const ActionStore store = ActionStore::open_default();
};

TEST_F(KilledComments, NeverSendTwiceAndWhatWasSentIsReconciled) {
  std::mt19937 random(11);
  const Stage stages[] = {Stage::Typing, Stage::Reserved, Stage::SubmitReceived, Stage::Observing, Stage::Random};
  int round = 0;
  for (const Stage stage : stages) {
    const std::string text = text_of(++round);
    site.set({.swallows_comments = stage == Stage::Observing});
    const size_t keys_before = keys_typed();
    ForkedProcess& killed = order(text);
    if (stage == Stage::Random) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 4000));
    EXPECT_TRUE(eventually([&] { return reached(stage, text, keys_before); }, 60s)) << round;
    killed.kill();

    if (round % 2 == 0) browser.emplace(ChromiumOptions{.server = &server});
    site.show_swallowed_comments();
    EXPECT_TRUE(order(text).succeeded()) << round;

    const std::optional<ActionReceipt> settled = receipt(text);
    EXPECT_LE(sent(text), 1u) << round;
    ASSERT_TRUE(settled) << round;
    if (sent(text) == 1) {
      EXPECT_EQ(settled->status, SocialActionStatus::Reconciled) << round;
    } else {
      // A reservation whose click never left stays unsettled: nothing may send it again.
      EXPECT_TRUE(is_unsettled(*settled)) << round << " " << to_string(settled->status);
    }
  }
}

TEST_F(KilledComments, TwoProcessesSendingOneCommentAtOnceMakeOneSubmit) {
  const std::string text = text_of(99);
  ForkedProcess& first = order(text);
  ForkedProcess& second = order(text);
  // The one that finds the submit reserved by the other fails before its click.
  const bool first_done = first.succeeded();
  const bool second_done = second.succeeded();
  EXPECT_TRUE(first_done || second_done);
  EXPECT_EQ(sent(text), 1u);
  EXPECT_EQ(receipt(text)->status, SocialActionStatus::Reconciled);
}

}  // namespace
}  // namespace vemra::test
