/*
 * Gives an agent six tools to research public pages in one shared tab. web_navigate checks an
 * address before opening it, and public_page_info checks where the tab stands: before web_read and
 * web_collect_links take anything from the page, and after a navigation, click, typing or step
 * back. Reading and finding controls happen in an embedded script reached through page_call, while
 * clicks and keys go through the page session. Numeric options are held to their ranges rather
 * than refused.
 */
#include "sites/web/tools/web_tools.h"

#include "async/sleep.h"
#include "cdp/page/script_text.h"
#include "config/hosts.h"
#include "embedded/web_scripts.h"
#include "embedded/web_texts.h"
#include "embedded/web_tools.h"
#include "sites/common/arguments.h"
#include "sites/common/typed_text.h"
#include "sites/web/public_url.h"
#include "util/text.h"

namespace vemra::web {
namespace {

// Applies to web_navigate only; the return to the blank page uses the session's own default.
constexpr Duration NAVIGATION_LIMIT = 60s;
// The error messages in link_filter and type spell out this limit and the next one as numbers, so
// they have to change together.
constexpr size_t MAX_FILTER_CHARS = 256;
constexpr size_t MAX_TYPED_CHARS = 2000;
constexpr Duration ENTER_PAUSE = 800ms;
// The tab's start, which holds nothing.
constexpr std::string_view BLANK_PAGE = "about:blank";

ToolResult json_text(const Json& value) {
  return ToolResult::text(to_pretty_json(value));
}

// The script's text goes along with each call, so nothing has to be installed in the page
// beforehand.
Json page_call(const PageSession& page, std::string_view function, const Json::array_t& arguments) {
  return page.evaluate_json(script_call(embedded::WEB_SCRIPTS.at("web_page.js"), function, arguments));
}

// A zero or positive JSON integer held to `max`, else `fallback`.
uint64_t count_option(const Json& input, std::string_view key, uint64_t max, uint64_t fallback) {
  const auto value = unsigned_at(input, key);
  return value ? std::min(*value, max) : fallback;
}

void pause(uint64_t millis) {
  if (millis > 0) sleep_for(std::chrono::milliseconds(millis));
}

// The page's state, once its address is known to be public: a redirect, a click or the page itself may have taken the
// tab elsewhere. A refused address leaves the tab blank.
Json public_page_info(const PageSession& page) {
  Json info = page.page_info();
  const std::string& url = text_at(info, "url");
  // The blank page is not http, so the validator would refuse it; a fresh tab has to pass.
  if (url == BLANK_PAGE) return info;
  try {
    validate_public_url(url);
  } catch (const std::exception&) {
    // The tab is blanked before the validator's error is passed on, so the next call starts from a
    // page that this check accepts.
    page.navigate(BLANK_PAGE);
    throw;
  }
  return info;
}

// Absent and blank both come back empty, so callers need only one test.
std::string text_member(const Json& input, std::string_view key) {
  return std::string(trim(string_at(input, key).value_or("")));
}

// The first check covers the address asked for, the last one the address where the tab ended up.
// The parsed URL is what gets opened, so it is the same one that was checked.
ToolResult navigate(const SharedPage& page, const Json& input) {
  const Url url = validate_public_url(required_string(input, "url"));
  page->navigate(url.str(), NAVIGATION_LIMIT);
  return json_text(public_page_info(*page));
}

ToolResult back(const SharedPage& page, const Json& input) {
  page->evaluate_json("history.back(); return {ok: true};");
  // history.back() returns before the earlier page has loaded, so the address is read only after a
  // pause: 800 ms unless given, at most 10 seconds, none for 0.
  pause(count_option(input, "wait_ms", 10'000, 800));
  return json_text(public_page_info(*page));
}

bool is_arxiv_search(std::string_view address) {
  const auto url = Url::try_parse(address);
  const bool on_arxiv = url && (url->host() == hosts::ARXIV || url->host() == fmt::format("www.{}", hosts::ARXIV));
  return on_arxiv && url->path().starts_with("/search");
}

ToolResult read(const SharedPage& page, const Json& input) {
  const Json info = public_page_info(*page);
  if (is_arxiv_search(text_at(info, "url")))
    throw Error("arXiv search results require web_collect_links with url_contains '/abs/'");
  // count_option applies the upper limit and the fallback, the outer max the lower limit: absent
  // gives 12000, 0 gives 1000 and 99999 gives 30000.
  const uint64_t max_chars = std::max<uint64_t>(count_option(input, "max_chars", 30'000, 12'000), 1000);
  const uint64_t max_controls = std::max<uint64_t>(count_option(input, "max_controls", 200, 80), 1);
  const uint64_t wait = count_option(input, "wait_ms", 10'000, 500);
  // Scrolling comes before the pause, so content that loads on scrolling has time to appear before
  // the page is read. The pause is made without a scroll too.
  if (const auto scroll_by = integer_at(input, "scroll_by")) page->scroll(std::clamp<int64_t>(*scroll_by, -5000, 5000));
  pause(wait);
  return json_text(page_call(*page, "readPage", {max_chars, max_controls}));
}

std::string link_filter(const Json& input, std::string_view key) {
  std::string filter = text_member(input, key);
  if (count_chars(filter) > MAX_FILTER_CHARS) throw Error("link filter exceeds the 256 character limit");
  return filter;
}

// Each host is checked once a call; a link that fails is left out without a word.
Json::array_t public_links(const Json& links) {
  std::map<std::pair<std::string, uint16_t>, bool> decisions;
  Json::array_t kept;
  for (const Json& link : links.is_array() ? links : Json::array()) {
    const std::string address = string_at(link, "url").value_or("");
    const auto url = Url::try_parse(address);
    // These tests depend on the single link and not on its host, so they must come before the
    // remembered decision. Otherwise a link with credentials would pass once a plain link to the
    // same host had been accepted.
    if (!url || !url->is_http_or_https() || url->has_credentials() || url->host().empty()) continue;
    // Normalised as in validate_public_url, so "Example.com." and "example.com" share one
    // decision. The default port fills in for a missing one, so http and https links to one host
    // are two keys, 80 and 443.
    const auto key = std::pair(to_ascii_lower(trim_end(url->host(), ".")), url->port_or_default().value_or(0));
    auto decision = decisions.find(key);
    if (decision == decisions.end()) {
      bool accepted = true;
      try {
        validate_public_url(address);
      } catch (const std::exception&) {
        accepted = false;
      }
      decision = decisions.emplace(key, accepted).first;
    }
    if (decision->second) kept.push_back(link);
  }
  return kept;
}

ToolResult collect_links(const SharedPage& page, const Json& input) {
  // Both filters are read before the page is touched, so one that is too long throws with no work
  // done.
  const Json options = {{"urlFilter", link_filter(input, "url_contains")},
                        {"textFilter", link_filter(input, "text_contains")},
                        {"maxLinks", std::max<uint64_t>(count_option(input, "max_links", 40, 20), 1)},
                        {"offset", count_option(input, "offset", 100'000, 0)},
                        {"contextChars", std::max<uint64_t>(count_option(input, "context_chars", 400, 240), 80)}};
  // Called for its check alone: it throws before links are taken from a refused page.
  public_page_info(*page);
  Json found = page_call(*page, "collectLinks", {options});
  // Only the links are replaced; the rest of `found` stays as the script gave it.
  found["links"] = public_links(member(found, "links"));
  return json_text(found);
}

// The script only locates the control, by `ref` or `text`, and reports a position; the click
// itself is made there by the page session. The page's state is read after the pause because the
// click may lead elsewhere, and a refused address then throws instead of reporting ok.
ToolResult click(const SharedPage& page, const Json& input) {
  const std::string ref = text_member(input, "ref");
  const std::string text = text_member(input, "text");
  if (ref.empty() && text.empty()) throw Error("provide ref or text");
  const Json control = page_call(*page, "locateControl", {ref, text});
  if (!is_true_at(control, "ok")) throw Error(string_at(control, "error").value_or("control not found"));
  const auto x = number_at(control, "x");
  const auto y = number_at(control, "y");
  if (!x || !y) throw Error("control has no click position");
  page->click(*x, *y);
  pause(count_option(input, "wait_ms", 10'000, 800));
  return json_text({{"ok", true}, {"clicked", member(control, "text")}, {"page", public_page_info(*page)}});
}

ToolResult type(const SharedPage& page, const Json& input) {
  const std::string ref = required_string(input, "ref");
  const auto text = string_at(input, "text");
  if (!text) throw Error("missing required argument: text");
  if (count_chars(*text) > MAX_TYPED_CHARS) throw Error("text exceeds the 2000 character limit");
  require_typable_text(*text);
  // The text has passed its checks by now, so a refused one leaves the field as it was. Clearing
  // is the default: only an explicit false keeps what is there, whereas `press_enter` needs an
  // explicit true.
  const Json field = page_call(*page, "prepareInput", {ref, bool_at(input, "clear") != false});
  if (!is_true_at(field, "ok")) throw Error(string_at(field, "error").value_or("input not found"));
  page->type_chars(*text);
  const bool press_enter = bool_at(input, "press_enter") == true;
  if (press_enter) {
    page->press_key("Enter");
    // Enter may submit a form, so the page gets time to move before its address is checked below.
    sleep_for(ENTER_PAUSE);
  }
  return json_text({{"ok", true}, {"typed", true}, {"pressed_enter", press_enter}, {"page", public_page_info(*page)}});
}

// Pairs the definition stored under `name` with its function. The page is captured by value, so
// the tool keeps the tab after web_tools has returned.
Tool web_tool(std::string_view name, ToolResult (*call)(const SharedPage&, const Json&), const SharedPage& page) {
  return make_tool(embedded::WEB_TOOLS.at(fmt::format("{}.json", name)),
                   [page, call](const Json& input, const ToolContext&) { return call(page, input); });
}

}  // namespace

Tools web_tools(const SharedPage& page) {
  return {web_tool("web_navigate", navigate, page),
          web_tool("web_read", read, page),
          web_tool("web_collect_links", collect_links, page),
          web_tool("web_click", click, page),
          web_tool("web_type", type, page),
          web_tool("web_back", back, page)};
}

std::string web_agent_instructions(std::string_view base) {
  const std::string_view research = trim(embedded::WEB_TEXTS.at("research.md"));
  const std::string_view given = trim(base);
  return given.empty() ? std::string(research) : fmt::format("{}\n\n{}", given, research);
}

// Starts on the blank page, which public_page_info lets through. The backend is ignored, as none
// of these tools uses a model.
NativeSiteAdapter native_adapter() {
  return {.id = "web",
          .label = "Public Web browser research",
          .start_url = std::string(BLANK_PAGE),
          .tools = [](const SharedPage& page, const SharedBackend&) { return web_tools(page); },
          .instructions = web_agent_instructions};
}

}  // namespace vemra::web
