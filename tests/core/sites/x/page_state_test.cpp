// The page-state tool, against the fixture site in a real browser.
#include "agent/tool/context.h"
#include "site_fixture.h"
#include "sites/x/tools/tools.h"

namespace vemra::test {
namespace {

class XPageStateTool : public XTab {
 protected:
  ToolResult call_tool(const Json& input = Json::object()) {
    return x::page_state_tool(tab.page()).call(input, context);
  }

  ToolContext context{"run", home() / "run"};
};

TEST_F(XPageStateTool, OpensXFromAnotherSiteAndReadsAPageWhereItStands) {
  const ToolResult home = call_tool();
  EXPECT_FALSE(home.is_error);
  EXPECT_EQ(parse_json(home.flat_text())["page_type"], "feed");

  visit("/coffee_lab/status/1800000000000000001", "[data-testid=\"tweetText\"]");
  const Json post = parse_json(call_tool({{"wait_seconds", "5"}}).flat_text());
  EXPECT_EQ(post["page_type"], "post");
  EXPECT_EQ(site.loaded_pages().size(), 2u);
}

TEST_F(XPageStateTool, ReportsASignInWallAtOnceAsAFailure) {
  site.set({.signed_in = false});
  // The longest wait. Were the wall not an answer, the tool would last all of it, not a tenth.
  constexpr int64_t WAIT_SECONDS = 330;
  const auto result = try_within(std::chrono::seconds(WAIT_SECONDS) / 10, [&] {
    return call_tool({{"wait_seconds", WAIT_SECONDS}});
  });
  ASSERT_TRUE(result) << "the tool waited on the sign-in wall";
  EXPECT_TRUE(result->is_error);
  const Json state = parse_json(result->flat_text());
  EXPECT_EQ(state["status"], "login_required");
  EXPECT_EQ(state["authenticated"], false);
}

}  // namespace
}  // namespace vemra::test
