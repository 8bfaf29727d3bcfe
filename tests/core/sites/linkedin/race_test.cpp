// The comment command in processes of its own, racing one another. scripts/bench kills it at each stage.

#include "async/task.h"
#include "fixture.h"
#include "sites/common/actions/guarded_write.h"
#include "support/chromium.h"
#include "support/tab/ordered_processes.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

constexpr size_t PROCESSES = 2;

std::string text_of(int round) {
  return fmt::format("Round {} 👍\nthanks", round);
}

// Runs the comment command that its order asks for.
void comment_when_ordered(const Json& order, const SharedPage& page) {
  LinkedInCommands::run_on(page, "comment",
                           {{"post", POST_URL}, {"text", text_at(order, "text")}, {"wait_seconds", 3}});
}

struct RacingComments : testing::Test {
  ForkedProcess& order(const std::string& text) { return processes.order(browser->websocket_url(), {{"text", text}}); }

  std::optional<ActionReceipt> receipt(const std::string& text) const {
    const std::string key = fmt::format("linkedin:comment:{}:{}:{}", LinkedInSite::VIEWER.id, site.post(0).id, text);
    return store.load_optional(ActionStore::action_id_for(key));
  }
  size_t sent(const std::string& text) const { return std::ranges::count(site.submitted_comments(), text); }
  // Before any member that starts a thread.
  OrderedProcesses processes{PROCESSES, comment_when_ordered};
  TlsServer server;
  LinkedInSite site{server};
  std::optional<Chromium> browser{std::in_place, ChromiumOptions{.server = &server}};
  const ActionStore store = ActionStore::open_default();
};

TEST_F(RacingComments, TwoProcessesSendingOneCommentAtOnceMakeOneSubmit) {
  const std::string text = text_of(99);
  ForkedProcess& first = order(text);
  ForkedProcess& second = order(text);
  first.succeeded();
  second.succeeded();
  EXPECT_EQ(sent(text), 1);
  EXPECT_EQ(receipt(text)->status, SocialActionStatus::Reconciled);
}

}  // namespace
}  // namespace vemra::test
