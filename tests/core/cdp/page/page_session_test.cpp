#include "async/task.h"
#include "page_test.h"
#include "support/held_document.h"

namespace vemra::test {
namespace {

class PageHandle : public PageTest {
 protected:
  bool is_open(const std::string& target_id) {
    const Json reply = page.connection().client->execute("Target.getTargets");
    return std::ranges::any_of(array_at(reply, "targetInfos"),
                               [&](const Json& target) { return text_at(target, "targetId") == target_id; });
  }
};

TEST_F(PageHandle, OnlyAnOwnedTabClosesWithItsSession) {
  const std::string borrowed = page.create_sibling("about:blank")->target_id();
  const std::string owned = page.create_background_sibling("about:blank")->target_id();
  EXPECT_TRUE(eventually([&] { return !is_open(owned); }));
  EXPECT_TRUE(is_open(borrowed));
}

TEST_F(PageHandle, AClosedTabFailsItsCommandsAndSparesTheConnection) {
  const SharedPage sibling = page.create_sibling("about:blank");
  sibling->close();
  EXPECT_TRUE(eventually([&] { return !is_open(sibling->target_id()); }));
  EXPECT_NE(error_of([&] { sibling->evaluate_json("1"); }), "(no error)");
  sibling->cancel_browser_resource_fetches();
  EXPECT_EQ(page.evaluate_json("1"), 1);
}

// The browser answers the close of a tab whose document is about to commit, and keeps the tab. The closes come ever
// later after the document was sent, so that some meet its commit however fast the machine is.
TEST_F(PageHandle, ATabClosedAsItsDocumentArrivesIsGone) {
  for (int delay = 0; delay <= 30; delay += 2) {
    HeldDocument next(server);
    const SharedPage tab = page.create_background_sibling("about:blank");
    const std::string id = tab->target_id();
    const Task navigation([&] { tab->execute("Page.navigate", {{"url", HeldDocument::URL}}); });
    next.arrive(std::chrono::milliseconds(delay));
    tab->close();
    EXPECT_FALSE(is_open(id)) << delay << " ms after the document";
  }
}

TEST_F(PageHandle, TakesOverTheTabOfItsReplacement) {
  SharedPage handle = page.create_background_sibling("about:blank");
  handle->evaluate_json("window.which = 'old'");
  const PageJavascriptSession earlier = handle->javascript_session();
  SharedPage replacement = page.create_background_sibling("about:blank");
  replacement->evaluate_json("window.which = 'new'");
  const std::string new_target = replacement->target_id();

  handle->replace_connection(*replacement);
  replacement.reset();
  EXPECT_EQ(handle->evaluate_json("which"), "new");
  EXPECT_EQ(earlier.evaluate_json("which"), "old");

  handle.reset();
  EXPECT_TRUE(eventually([&] { return !is_open(new_target); }));
}

TEST_F(PageHandle, TabsOfOneProfileShareTheirContext) {
  EXPECT_THAT(page.browser_context_id(), Not(IsEmpty()));
  EXPECT_EQ(page.create_background_sibling("about:blank")->browser_context_id(), page.browser_context_id());
}

}  // namespace
}  // namespace vemra::test
