/*
 * Runs the tools of the "web" adapter against a browser tab whose sites are played by a local TLS
 * server. A test navigates first, reads the page to get control refs, and then types, clicks or
 * collects links with them. Results are checked from three sides: the JSON a tool returns, the
 * address the tab ends on, and the requests and input events that the fake sites recorded.
 * Successful calls go through the fixture's call(), while expected refusals call the tool directly
 * and catch its error.
 */
#include "sites/registry.h"
#include "support/expectations.h"
#include "support/tab/test_tab.h"
#include "support/temporary_home.h"
#include "support/web/public_web.h"
#include "util/text.h"

namespace vemra::test {
namespace {

// The "web" row's tools over a tab of a real browser.
class WebTools : public testing::Test {
 protected:
  // Passes the input through effective_input before the call, as the direct calls in the refusal
  // tests do not, and parses the flattened text of the result. An error result is a non-fatal
  // failure here, so parsing still goes on.
  Json call(std::string_view name, const Json& input = Json::object()) {
    const Tool& tool = *find_tool(tools_, name);
    const ToolResult result = tool.call(tool.effective_input(input), context_);
    EXPECT_FALSE(result.is_error);
    return parse_json(result.flat_text());
  }
  // Asks the page itself for its address, which keeps the check independent of what a tool
  // reports.
  std::string url() const { return tab_.page()->current_url(); }
  // The ref of the first control of `kind` whose text holds `text`.
  static std::string ref_of(const Json& reading, std::string_view kind, std::string_view text) {
    // The first match in reading order wins, and an empty `text` accepts the first control of the
    // kind. Without a match the test is marked failed and an empty ref goes back, so the caller
    // still runs on.
    for (const Json& control : reading["controls"]) {
      if (control["kind"] == kind && contains(text_at(control, "text"), text)) return control["ref"];
    }
    ADD_FAILURE() << "no " << kind << " " << text;
    return "";
  }

  // Declaration order matters: the fake web and the tab are both built on the server, and the
  // tools on the tab's page. Destruction runs in reverse, so the server outlives its users.
  TlsServer server_;
  PublicWeb web_{server_};
  TestTab tab_{server_};
  ToolContext context_{"run", home() / "run"};
  Tools tools_ = find_native_site_adapter("web")->tools(tab_.page(), nullptr);
};

TEST_F(WebTools, SearchesWithTrustedKeysAndPagesOnByRefAndByText) {
  const Json landed = call("web_navigate", {{"url", " HTTPS://Shop.Example "}});
  EXPECT_EQ(landed["url"], "https://shop.example/");
  EXPECT_EQ(landed["title"], "Shop");
  // Checked as text because the order of the keys shows only there: "h" has to come first.
  EXPECT_THAT(to_pretty_json(landed), StartsWith("{\n  \"h\": "));

  const Json home_page = call("web_read");
  EXPECT_EQ(home_page["controls"][0], Json({{"ref", "w1"},
                                            {"kind", "input"},
                                            {"text", "Search products"},
                                            {"input_type", "input"},
                                            {"placeholder", "Search products"}}));
  EXPECT_EQ(home_page["controls"].size(), 5) << home_page;
  Json typed =
      call("web_type", {{"ref", ref_of(home_page, "input", "Search")}, {"text", "咖啡 机"}, {"press_enter", true}});
  EXPECT_EQ(typed["pressed_enter"], true);
  // The page part may itself repeat the query, so it is dropped before checking that the tool's
  // own fields do not echo the typed text.
  typed.erase("page");
  EXPECT_THAT(to_json_text(typed), Not(HasSubstr("咖啡")));
  // The query arrives as UTF-8 in percent form: 咖 is E5 92 96, 啡 is E5 95 A1, the space is %20 and
  // 机 is E6 9C BA.
  EXPECT_THAT(url(), HasSubstr("/search?q=%E5%92%96%E5%95%A1%20%E6%9C%BA&page=1"));
  // A page sees an event as trusted only when it comes from the browser's own input path, not from
  // a script that dispatches it.
  for (const std::string& event : web_.input()) EXPECT_THAT(event, EndsWith(":trusted"));

  const Json results = call("web_read");
  EXPECT_THAT(std::string(results["text"]), HasSubstr("Item 10 for 咖啡 机"));
  // The text is matched without regard to case or outer spaces, and the result names the control
  // by its own text.
  const Json by_text = call("web_click", {{"text", " NEXT "}, {"wait_ms", 1500}});
  EXPECT_EQ(by_text["clicked"], "Next");
  EXPECT_THAT(std::string(by_text["page"]["url"]), EndsWith("page=2"));
  EXPECT_THAT(web_.input(), testing::Contains("click:trusted"));

  const Json second = call("web_read");
  // The ref comes from a reading of page 2, taken after the click that led there, and not from the
  // earlier reading of page 1.
  const Json by_ref = call("web_click", {{"ref", ref_of(second, "link", "Next page")}, {"wait_ms", 1500}});
  EXPECT_THAT(std::string(by_ref["page"]["url"]), EndsWith("page=3"));

  EXPECT_THAT(call("web_read", {{"scroll_by", 9000}, {"wait_ms", 300}}).dump(), HasSubstr("Extra item 4"));
  // Page 3 was reached from page 2, so one step back has to land on page 2 again.
  const Json back = call("web_back", {{"wait_ms", 1500}});
  EXPECT_THAT(std::string(back["url"]), EndsWith("page=2"));
}

TEST_F(WebTools, CollectsOnlyPublicLinksAndLeavesArxivSearchToIt) {
  call("web_navigate", {{"url", "https://shop.example/search?q=tea&page=1"}});
  const Json links = call("web_collect_links", {{"max_links", 40}});
  std::vector<std::string> urls;
  for (const Json& link : links["links"]) urls.push_back(link["url"]);
  EXPECT_EQ(urls.size(), 11) << links;
  EXPECT_EQ(urls.front(), "https://shop.example/item/1");
  // The public shop is the only host allowed through, and links marked as hidden by their address
  // must be left out.
  for (const std::string& url : urls) {
    EXPECT_THAT(url, StartsWith("https://shop.example/")) << url;
    EXPECT_THAT(url, Not(HasSubstr("hidden")));
  }
  EXPECT_EQ(links["has_more"], false);

  // A max_links of 0 still yields one link. The offset counts links that passed the text filter:
  // skipping two leaves item 3 first, and the next offset is 2 + 1 = 3.
  const Json paged = call("web_collect_links", {{"max_links", 0}, {"offset", 2}, {"text_contains", "price"}});
  ASSERT_EQ(paged["links"].size(), 1);
  EXPECT_EQ(paged["links"][0]["url"], "https://shop.example/item/3");
  EXPECT_EQ(paged["next_offset"], 3);

  call("web_navigate", {{"url", "https://arxiv.org/search/?query=retrieval&searchtype=all"}});
  const Tool& read = *find_tool(tools_, "web_read");
  // The refusal depends on the page that the tab shows, so the navigation to the search page has
  // to come first.
  EXPECT_EQ(error_of([&] { read.call(Json::object(), context_); }),
            "arXiv search results require web_collect_links with url_contains '/abs/'");
  // The upper-case filter still finds the "/abs/" links, so the comparison ignores case.
  const Json abstracts = call("web_collect_links", {{"url_contains", "/ABS/"}});
  ASSERT_EQ(abstracts["links"].size(), 4);
  EXPECT_EQ(abstracts["links"][0]["url"], "https://arxiv.org/abs/2501.00001");
  EXPECT_THAT(std::string(abstracts["links"][0]["context"]), HasSubstr("Retrieval study 1"));
  call("web_navigate", {{"url", abstracts["links"][0]["url"]}});
  EXPECT_THAT(std::string(call("web_read")["text"]), HasSubstr("Abstract: we study retrieval"));
}

// Starts from a loaded public page so that a refused navigation has something to disturb.
TEST_F(WebTools, RefusesPrivateAddressesWithoutTouchingTheTab) {
  call("web_navigate", {{"url", "https://shop.example/"}});
  const Tool& navigate = *find_tool(tools_, "web_navigate");
  const struct {
    std::string_view url;
    std::string_view error;
  } cases[] = {
      {"http://localhost/", "local and internal hosts are blocked"},
      {"http://0x7f000001/", "private and local network addresses are blocked"},
      {"http://10.1.2.3/", "private and local network addresses are blocked"},
      {"http://169.254.169.254/", "private and local network addresses are blocked"},
      {"https://intranet.example/", "URL host resolves to a private or local network address"},
      {"https://mapped.example/", "URL host resolves to a private or local network address"},
      {"https://mixed.example/", "URL host resolves to a private or local network address"},
      {"https://user:pw@shop.example/", "URLs containing credentials are not supported"},
      {"ftp://shop.example/", "only public http and https URLs are supported"},
      {"   ", "missing required argument: url"},
  };
  for (const auto& [target, error] : cases) {
    EXPECT_EQ(error_of([&] { navigate.call({{"url", target}}, context_); }), error) << target;
  }
  EXPECT_EQ(url(), "https://shop.example/");
  // The single request for "/" is the one from the opening navigation; a refusal that reloaded the
  // page would make it two.
  EXPECT_EQ(std::ranges::count(web_.requests(), "/", &Request::path), 1);

  // A redirect to a private host is followed by the browser, but never read.
  EXPECT_EQ(error_of([&] {
              navigate.call({{"url", "https://shop.example/away"}}, context_);
            }),
            "URL host resolves to a private or local network address");
  // The tab is left on a blank page, so later tools cannot read the private host's content from
  // it.
  EXPECT_EQ(url(), "about:blank");
}

TEST_F(WebTools, RefusesTextThatWouldPressKeysOfItsOwn) {
  call("web_navigate", {{"url", "https://shop.example/"}});
  const std::string ref = ref_of(call("web_read"), "input", "Search");
  const Tool& type = *find_tool(tools_, "web_type");
  EXPECT_EQ(error_of([&] {
              // A carriage return inside the text is refused as a whole call; "tea" is not typed
              // up to that point.
              type.call({{"ref", ref}, {"text", "tea\rcake"}}, context_);
            }),
            "text must not contain control characters other than line feeds");
  EXPECT_EQ(error_of([&] {
              // One character over the limit of 2000.
              type.call({{"ref", ref}, {"text", std::string(2001, 'a')}}, context_);
            }),
            "text exceeds the 2000 character limit");
  EXPECT_EQ(error_of([&] { type.call({{"ref", ref}}, context_); }), "missing required argument: text");
  EXPECT_EQ(error_of([&] {
              // The empty text picks the first select of a fresh reading, a control that exists
              // but takes no typing.
              type.call({{"ref", ref_of(call("web_read"), "select", "")}, {"text", "a"}}, context_);
            }),
            "referenced control is not a text input");
  // No event at all reached the page, so each refusal came before any click or key.
  EXPECT_THAT(web_.input(), IsEmpty());
  EXPECT_EQ(url(), "https://shop.example/");
}

}  // namespace
}  // namespace vemra::test
