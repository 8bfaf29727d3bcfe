#include "sites/weixin/reading.h"

#include "async/sleep.h"
#include "cdp/page/document_responses.h"
#include "cdp/snapshots/recorder.h"
#include "runtime/runtime.h"
#include "sites/common/archive/persist.h"
#include "sites/common/skills/browser_tool.h"
#include "sites/weixin/article_url.h"
#include "sites/weixin/retry.h"
#include "sites/weixin/sogou.h"
#include "util/log.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::weixin {
namespace {

constexpr Duration POLL_INTERVAL = 500ms;
// The text must read the same this many more times before it is taken.
constexpr int STABLE_REPEATS = 2;

Json page_tool(const PageSession& tab, std::string_view callable, Json arguments) {
  return run_site_browser_tool(tab, {SITE, callable, std::move(arguments)});
}

bool is_waiting(const Json& state) {
  return !is_true_at(state, "ok") &&
         is_one_of(text_at(state, "reason"), {"search_not_ready", "redirect_pending", "article_not_ready"});
}

// The page's state once it has left its waiting states, or {ok: false, reason: "timeout", state}.
Json wait_for_article(const PageSession& tab, Duration limit) {
  const Instant deadline = deadline_after(limit);
  while (true) {
    Json state = page_tool(tab, "articleState", Json::object());
    if (!is_waiting(state)) return state;
    if (Clock::now() >= deadline) return {{"ok", false}, {"reason", "timeout"}, {"state", std::move(state)}};
    sleep_for(POLL_INTERVAL);
  }
}

// A refusal on either document, the link page's or the article's, even when the article rendered.
std::optional<Json> refused_document(DocumentResponses& responses) {
  while (auto response = responses.try_next()) {
    const uint64_t status = unsigned_at(*response, "status").value_or(0);
    if (auto gate = response_gate(status > 999 ? 0 : static_cast<int>(status), string_at(*response, "retry_after")))
      return gate;
  }
  return std::nullopt;
}

// Lazy pictures and late paragraphs change the text, so it is taken only once it reads the same three times.
Json stable_detail(const PageSession& tab, std::string_view url, const ToolContext& context, Duration limit) {
  const Instant deadline = deadline_after(limit);
  std::string previous;
  int repeats = 0;
  while (true) {
    Json detail = page_tool(tab, "articleDetail", nullptr);
    if (bool_at(detail, "ok") == false) return detail;
    const std::string& text = text_at(detail, "text");
    repeats = !text.empty() && text == previous ? repeats + 1 : 0;
    if (repeats >= STABLE_REPEATS) {
      persist_site_tool_result(context, SITE, "articleDetail", detail, url);
      return detail;
    }
    if (Clock::now() >= deadline) return {{"ok", false}, {"reason", "article_not_stable"}, {"url", url}};
    previous = text;
    sleep_for(POLL_INTERVAL);
  }
}

// The tab closes with its session, on every way out of the attempt.
Json read_once(const PageSession& page, std::string_view url, const ToolContext& context, Duration wait) {
  validate_article_url(url);
  const SharedPage tab = page.create_background_sibling("about:blank");
  if (const auto recorder = page.recorder()) tab->set_recorder(recorder);
  DocumentResponses responses = tab->document_responses();

  std::optional<std::string> referrer;
  if (auto session = session_for(url)) {
    tab->set_cookies(std::move(session->cookies));
    referrer = std::move(session->referer);
  }
  tab->navigate_with_referrer(url, referrer, wait);

  Json state = wait_for_article(*tab, wait);
  if (auto refused = refused_document(responses)) return std::move(*refused);
  if (!is_true_at(state, "ok")) return state;
  return stable_detail(*tab, url, context, wait);
}

SharedPage page_of(const WeixinTool& tool) {
  if (tool.page) return tool.page;
  if (tool.runtime) return tool.runtime->ensure_site_page_inner({std::string(SITE), ""});
  throw Error("browser runtime unavailable");
}

std::shared_ptr<SnapshotRecorder> attach_recorder(PageSession& page, const ToolContext& context) {
  const Path base = context.tool_dir.value_or(context.run_dir);
  auto recorder = std::make_shared<SnapshotRecorder>(base / fmt::format("weixin-article-{}", new_uuid()) / "snapshots");
  page.set_recorder(recorder);
  return recorder;
}

}  // namespace

Json read_article(const WeixinTool& tool, std::string_view url, const ToolContext& context, int64_t wait_seconds) {
  const SharedPage page = page_of(tool);
  const Duration wait = std::chrono::seconds(wait_seconds);
  const auto recorder = tool.snapshots ? attach_recorder(*page, context) : nullptr;
  const auto detach = [&] {
    if (!recorder) return;
    log_failure("failed to finish the snapshots of a WeChat read", [&] { recorder->finish(*page); });
    page->clear_recorder();
  };
  try {
    Json result = retry_refused([&] { return read_once(*page, url, context, wait); });
    detach();
    return result;
  } catch (...) {
    detach();
    throw;
  }
}

}  // namespace vemra::weixin
