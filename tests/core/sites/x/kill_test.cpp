// Posts and likes killed with SIGKILL at each stage and started again, in some rounds with a new browser: the site
// never counts two, and what it counted is reconciled or answered as unknown.
#include <random>

#include "sites/common/actions/action_store.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/registry.h"
#include "support/chromium.h"
#include "support/expectations.h"
#include "support/tab/ordered_processes.h"
#include "support/temporary_home.h"
#include "support/x/x_site.h"

namespace vemra::test {
namespace {

enum class Stage { Typing, Prepared, Reserved, SubmitReceived, Observing, Random };

constexpr size_t PROCESSES = 16;

// Runs the command that its order asks for, from a loaded home timeline when told so.
void run_when_ordered(const Json& order, const SharedPage& page) {
  use_desktop_window(*page);
  if (is_true_at(order, "from_home")) {
    page->navigate("https://x.com/home");
    if (!eventually([&] { return page->evaluate_json("document.querySelector('article') !== null") == true; }))
      throw Error("the home timeline never loaded");
  }
  const NativeSiteAdapter row = *find_native_site_adapter("x");
  std::ranges::find(row.commands, text_at(order, "command"), &SiteCommand::name)
      ->handler(page, order.at("arguments"), {});
}

struct KilledXWrites : testing::Test {
  ForkedProcess& order(std::string_view command, const Json& arguments, bool from_home = false) {
    return processes.order(browser->websocket_url(),
                           {{"command", command}, {"arguments", arguments}, {"from_home", from_home}});
  }

  ForkedProcess& order(const std::string& text, bool from_home = false) {
    return order("post", {{"text", text}, {"wait_seconds", 3}}, from_home);
  }
  ForkedProcess& order_like(const std::string& post) { return order("like", {{"post", post}, {"wait_seconds", 3}}); }

  std::optional<ActionReceipt> receipt(const std::string& text) const {
    return store.load_optional(ActionStore::action_id_for(fmt::format("x:post:{}:{}", X_VIEWER, text)));
  }
  std::optional<ActionReceipt> like_receipt(const std::string& post) const {
    return store.load_optional(ActionStore::action_id_for(fmt::format("x:like:{}:{}", X_VIEWER, post)));
  }
  int likes(const std::string& post) const {
    const auto received = site.likes_received();
    return received.contains(post) ? received.at(post) : 0;
  }
  int sent(const std::string& text) const {
    const auto posts = site.posts_received();
    return posts.contains(text) ? posts.at(text) : 0;
  }
  size_t keys_typed() const {
    return std::ranges::count_if(site.input(), [](const XInput& input) { return input.type == "key"; });
  }

  bool reached(Stage stage, const std::string& text, size_t keys_before) const {
    const auto found = receipt(text);
    switch (stage) {
      case Stage::Typing:
        return keys_typed() > keys_before + 3;
      case Stage::Prepared:
        return found && found->status != SocialActionStatus::Draft;
      case Stage::Reserved:
        return found && found->status == SocialActionStatus::Committing;
      case Stage::SubmitReceived:
      case Stage::Observing:
        return sent(text) > 0;
      case Stage::Random:
        return true;
    }
    return true;
  }

  // Before any member that starts a thread.
  OrderedProcesses processes{PROCESSES, run_when_ordered};
  TlsServer server;
  XSite site{server};
  std::optional<Chromium> browser{std::in_place, ChromiumOptions{.server = &server}};
  const ActionStore store = ActionStore::open_default();
};

TEST_F(KilledXWrites, APostIsNeverSentTwiceAndWhatWasSentIsReconciled) {
  std::mt19937 random(11);
  const Stage stages[] = {Stage::Typing,         Stage::Prepared,  Stage::Reserved,
                          Stage::SubmitReceived, Stage::Observing, Stage::Random};
  int round = 0;
  for (const Stage stage : stages) {
    const std::string text = fmt::format("Round {} of the kills 👍\nsecond line", ++round);
    site.set({.posts_never_show = stage == Stage::Observing});
    const size_t keys_before = keys_typed();
    ForkedProcess& killed = order(text);
    if (stage == Stage::Random) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 4000));
    EXPECT_TRUE(eventually([&] { return reached(stage, text, keys_before); }, 60s)) << round;
    if (stage == Stage::Observing) std::this_thread::sleep_for(500ms);
    killed.kill();

    if (round % 2 == 0) browser.emplace(ChromiumOptions{.server = &server});
    site.set({});
    site.show_taken_posts();
    EXPECT_TRUE(order(text, true).succeeded()) << round;

    const std::optional<ActionReceipt> settled = receipt(text);
    ASSERT_TRUE(settled) << round;
    EXPECT_LE(sent(text), 1) << round;
    if (sent(text) == 1) {
      EXPECT_EQ(settled->status, SocialActionStatus::Reconciled) << round;
    } else {
      // A reservation whose click never left stays unknown: nothing may send it again.
      EXPECT_TRUE(is_unsettled(*settled)) << round;
    }
  }
}

TEST_F(KilledXWrites, ALikeIsNeverSentTwiceAndWhatWasSentIsReconciled) {
  std::mt19937 random(13);
  const Stage stages[] = {Stage::Prepared, Stage::Reserved, Stage::SubmitReceived, Stage::Observing, Stage::Random};
  int round = 0;
  for (const Stage stage : stages) {
    const std::string post = fmt::format("18000000000000000{:02}", 10 + ++round);
    site.set({.likes_never_show = stage == Stage::Observing});
    ForkedProcess& killed = order_like(post);
    if (stage == Stage::Random) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3000));
    EXPECT_TRUE(eventually(
        [&] {
          const auto found = like_receipt(post);
          switch (stage) {
            case Stage::Prepared:
              return found && found->status != SocialActionStatus::Draft;
            case Stage::Reserved:
              return found && found->status == SocialActionStatus::Committing;
            case Stage::SubmitReceived:
            case Stage::Observing:
              return likes(post) > 0;
            default:
              return true;
          }
        },
        60s))
        << round;
    if (stage == Stage::Observing) std::this_thread::sleep_for(500ms);
    killed.kill();

    if (round % 2 == 0) browser.emplace(ChromiumOptions{.server = &server});
    site.set({});
    EXPECT_TRUE(order_like(post).succeeded()) << round;

    const std::optional<ActionReceipt> settled = like_receipt(post);
    ASSERT_TRUE(settled) << round;
    EXPECT_LE(likes(post), 1) << round;
    if (likes(post) == 1) {
      EXPECT_EQ(settled->status, SocialActionStatus::Reconciled) << round;
    } else {
      EXPECT_TRUE(is_unsettled(*settled)) << round;
    }
  }
}

TEST_F(KilledXWrites, TwoProcessesLikingOnePostAtOnceMakeOneClick) {
  const std::string post = "1800000000000000009";
  ForkedProcess& first = order_like(post);
  ForkedProcess& second = order_like(post);
  const bool first_ended = first.succeeded();
  const bool second_ended = second.succeeded();
  EXPECT_TRUE(first_ended || second_ended);
  EXPECT_EQ(likes(post), 1);
  EXPECT_EQ(like_receipt(post)->status, SocialActionStatus::Reconciled);
}

TEST_F(KilledXWrites, TwoProcessesPostingOneTextAtOnceMakeOneSubmit) {
  const std::string text = "Said once, by two at once";
  ForkedProcess& first = order(text);
  ForkedProcess& second = order(text);
  // The one that comes second to the receipt replays it, or is refused before its click.
  const bool first_ended = first.succeeded();
  const bool second_ended = second.succeeded();
  EXPECT_TRUE(first_ended || second_ended);
  EXPECT_EQ(sent(text), 1);
  EXPECT_EQ(receipt(text)->status, SocialActionStatus::Reconciled);
}

}  // namespace
}  // namespace vemra::test
