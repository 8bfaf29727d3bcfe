#pragma once

#include <deque>

#include "media/background.h"
#include "sites/weixin/tools/weixin_tool.h"
#include "support/expectations.h"
#include "support/fast_clock.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/weixin/weixin_site.h"

namespace vemra::test {

// The WeChat tools as a task's run calls them, with `page` as the run's tab, or none.
class WeixinCalls {
 public:
  explicit WeixinCalls(SharedPage page) : tools_(weixin::weixin_tools(page)) {
    context_.media_generation = begin_background_media_generation(context_.run_dir);
  }
  ~WeixinCalls() {
    cancel_all_background_media();
    wait_for_stopped_background_media();
  }

  struct Answer {
    Json value;
    bool is_error = false;
  };

  Answer call(std::string_view name, const Json& input) {
    const Tool& tool = *find_tool(tools_, name);
    context_.tool_dir = context_.run_dir / "tools" / std::to_string(++context_.current_step);
    const ToolResult result = tool.call(tool.effective_input(input), context_);
    return {parse_json(result.flat_text()), result.is_error};
  }
  Json search(Json input) { return call("search_weixin_articles", input).value; }
  Json read(std::string_view url, Json input = Json::object()) {
    input["url"] = url;
    return call("read_weixin_article", input).value;
  }

  ToolContext context_{"run", home() / "run"};
  Tools tools_;
};

// Sets the site's switches, and runs the clock fast from each refusal that the site sends until the pause after it, the
// next of `pauses`, is over. The pauses pass on the product's clock in moments, while the requests and the browser's
// work before and after them go at their own pace: the pause begins after the refusal, so the clock is back at its
// pace before the pause ends. A refusal that ends the work has a pause of zero.
class FastRetryPauses {
 public:
  FastRetryPauses(WeixinSite& site, WeixinSwitches switches, std::deque<Duration> pauses)
      : site_(site), pauses_(std::move(pauses)) {
    switches.on_refusal = [this] { refused(); };
    site_.set(std::move(switches));
  }
  FastRetryPauses(const FastRetryPauses&) = delete;
  ~FastRetryPauses() { site_.set({}); }

 private:
  static constexpr double SPEED = 40;

  void refused() {
    const Instant now = Clock::now();
    const std::lock_guard lock(mutex_);
    if (pauses_.empty()) return;
    const Duration pause = pauses_.front();
    pauses_.pop_front();
    if (pause == 0s) return;
    pause_.reset();
    pause_.emplace(now + pause, SPEED);
  }

  WeixinSite& site_;
  std::mutex mutex_;
  std::deque<Duration> pauses_;
  std::optional<FastClockUntil> pause_;
};

class WeixinSearch : public testing::Test {
 protected:
  TlsServer server_;
  WeixinSite site_{server_};
  WeixinCalls calls_{nullptr};
};

class WeixinReading : public testing::Test {
 protected:
  TlsServer server_;
  WeixinSite site_{server_};
  TestTab tab_{server_};
  WeixinCalls calls_{tab_.page()};
};

}  // namespace vemra::test
