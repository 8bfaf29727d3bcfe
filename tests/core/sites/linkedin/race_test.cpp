// The comment command in processes of its own, racing one another. scripts/bench kills it at each stage.
#include <list>

#include "async/task.h"
#include "cdp/connection/cdp.h"
#include "cdp/connection/page_session_manager.h"
#include "fixture.h"
#include "sites/common/actions/guarded_write.h"
#include "support/chromium.h"
#include "support/forked_process.h"
#include "support/temporary_home.h"
#include "util/files.h"

namespace vemra::test {
namespace {

constexpr size_t PROCESSES = 2;

std::string text_of(int round) {
  return fmt::format("Round {} 👍\nthanks", round);
}

Path order_file(size_t process) {
  return home() / "orders" / fmt::format("{}.json", process);
}

Path answer_file(size_t process) {
  return home() / "answers" / fmt::format("{}.json", process);
}

// Waits for its order, a browser and a text, and runs the command on a tab of its own.
void run_when_ordered(size_t process) {
  while (!fs::exists(order_file(process))) std::this_thread::sleep_for(10ms);
  const Json order = parse_json(read_file(order_file(process)));
  const std::string failure = error_of([&] {
    set_env("VEMRA_CDP_WS", text_at(order, "browser"));
    const auto cdp = std::make_shared<Cdp>();
    cdp->connect({});
    const SharedPage page = PageSessionManager(cdp).create_background_page("about:blank");
    const Json answer = LinkedInCommands::run_on(
        page, "comment", {{"post", POST_URL}, {"text", text_at(order, "text")}, {"wait_seconds", 3}});
    write_file(answer_file(process), to_json_text(answer["data"]));
  });
  if (failure != "(no error)") write_file(answer_file(process), failure);
}

// Forked before anything else starts, since a fork copies only the calling thread.
std::list<ForkedProcess> forked_processes() {
  fs::create_directories(home() / "orders");
  fs::create_directories(home() / "answers");
  std::list<ForkedProcess> processes;
  for (size_t process = 0; process < PROCESSES; ++process)
    processes.emplace_back([process] { run_when_ordered(process); });
  return processes;
}

struct RacingComments : testing::Test {
  ForkedProcess& order(const std::string& text) {
    // Renamed into place, so that the process never reads half of it.
    const Path written = home() / "orders" / "next.tmp";
    write_file(written, to_json_text(Json{{"browser", browser->websocket_url()}, {"text", text}}));
    fs::rename(written, order_file(next));
    return *std::next(processes.begin(), static_cast<long>(next++));
  }

  std::optional<ActionReceipt> receipt(const std::string& text) const {
    const std::string key = fmt::format("linkedin:comment:{}:{}:{}", LinkedInSite::VIEWER.id, site.post(0).id, text);
    return store.load_optional(ActionStore::action_id_for(key));
  }
  size_t sent(const std::string& text) const { return std::ranges::count(site.submitted_comments(), text); }
  // Before any member that starts a thread.
  std::list<ForkedProcess> processes = forked_processes();
  size_t next = 0;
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
