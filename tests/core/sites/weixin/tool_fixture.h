#pragma once

#include "media/background.h"
#include "sites/weixin/tools/weixin_tool.h"
#include "support/expectations.h"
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
