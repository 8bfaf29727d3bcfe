/*
 * Builds the TikTok tools over one shared tab. Each tool reads its arguments, works on the tab
 * through the site's page functions and answers with JSON. The results of search, author_scan and
 * get_videos are persisted on their way out, while those of page_state and the login wait are not.
 * get_videos settles its request first, then its media work, and hands both to a shared loop as
 * callbacks.
 */
#include "sites/tiktok/tools/tool_set.h"

#include "embedded/tiktok_tools.h"
#include "sites/common/archive/persist.h"
#include "sites/common/arguments.h"
#include "sites/common/call_media.h"
#include "sites/common/login_wait.h"
#include "sites/common/results.h"
#include "sites/common/short_video/video_requests.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/tiktok/page/author.h"
#include "sites/tiktok/page/runtime.h"
#include "sites/tiktok/page/search.h"
#include "sites/tiktok/page/video.h"
#include "sites/tiktok/tools/media.h"
#include "util/log.h"

namespace vemra::tiktok {
namespace {

constexpr size_t MAX_QUERY_CHARS = 512;
constexpr size_t MAX_AUTHOR_CHARS = 2048;
constexpr size_t MAX_LOCATOR_CHARS = 2048;

// Thirty seconds when the argument is absent, and held to 1 to 330 otherwise: 0 becomes 1 and 1000
// becomes 330.
double wait_seconds(const Json& input) {
  return std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0);
}

// Persists the result and gives it back, so a tool can wrap its reading in one expression. The
// reading is evaluated before this call, so one that throws persists nothing.
Json archived(const ToolContext& context, std::string_view tool, Json result) {
  persist_site_tool_result(context, SITE_ID, tool, result);
  return result;
}

ToolResult search(const SharedPage& page, const Json& input, const ToolContext& context) {
  const std::string query = bounded_string(input, "query", MAX_QUERY_CHARS);
  // Clamped while still signed, so a negative number becomes 1 instead of wrapping into a huge
  // size_t; 500 becomes 100.
  const auto wanted = size_t(std::clamp<int64_t>(get_i64(input, "num", 10), 1, 100));
  return json_result(
      archived(context, "search", search_videos(tiktok_page(*page), query, wait_seconds(input), wanted)));
}

ToolResult author_scan(const SharedPage& page, const Json& input, const ToolContext& context) {
  const std::string author = bounded_string(input, "author", MAX_AUTHOR_CHARS);
  // Unlike in search, an absent, zero or negative `num` is not raised to 1 but leaves `wanted`
  // empty, which tells the reader that no count was given. 250 becomes 100.
  std::optional<size_t> wanted;
  if (const auto num = integer_at(input, "num"); num && *num >= 1) wanted = size_t(std::min<int64_t>(*num, 100));
  return json_result(
      archived(context, "author_scan", read_author(tiktok_page(*page), author, wanted, wait_seconds(input))));
}

// The media work of a call: the processor with its client, or why there is none.
struct CallMedia {
  // At most one of the two is set. Both are empty when the call asked for no media.
  std::optional<MediaProcessor> processor;
  std::optional<std::string> failure;
};

// Keeps a failed setup as text instead of throwing, so the videos can still be read and the loop
// is told why their media are not.
CallMedia call_media_for(const ToolContext& context, const SharedBackend& backend, const VideoRequest& request) {
  if (!request.wants_media()) return {};
  try {
    return {
        call_media(context, backend,
                   {.download = request.download_media, .transcribe = request.transcribe_audio, .ocr = request.ocr}),
        std::nullopt};
  } catch (const std::exception& failure) {
    return {std::nullopt, failure.what()};
  }
}

ToolResult get_videos(const SharedPage& page, const SharedBackend& backend, const Json& input,
                      const ToolContext& context) {
  const VideoRequest request = read_video_request(input, MAX_LOCATOR_CHARS);
  const CallMedia media = call_media_for(context, backend, request);
  const SitePage tab = tiktok_page(*page);
  const VideoReading reading{request.wait_seconds, request.num_comments, request.wants_video()};
  // The callbacks refer to this function's locals, so the loop must not be kept beyond this call.
  VideoLoop loop{.read = [&](const std::string& locator) { return read_video(tab, locator, reading); },
                 .media_failure = media.failure};
  if (media.processor) {
    // Set only when there is a processor; otherwise `media_failure` holds the reason, if media
    // were asked for at all. The inner braces are positional, in the order download, ocr,
    // transcribe.
    loop.enrich = [&, switches =
                          MediaSwitches{request.wants_video(),
                                        {request.download_media, request.ocr, request.transcribe_audio}}](Json& entry) {
      enrich_video_result({*media.processor, *page}, entry, switches);
    };
  }
  return json_result(archived(context, "get_videos", read_videos(request, loop)));
}

// The tab is taken to the site before the wait, which judges it as a TikTok page.
ToolResult page_state(const SharedPage& page, const Json& input) {
  const SitePage tab = tiktok_page(*page);
  ensure_on_site(tab, TIKTOK, true);
  return json_result(wait_until_interactive(tab, TIKTOK, wait_seconds(input)));
}

// Lends the shared login wait the two parts that depend on the site: how to get there and how to
// tell that the user is signed in. The second detects the page's state anew at each call instead
// of remembering an answer.
ToolResult wait_for_login(const SharedPage& page, const Json& input) {
  const SitePage tab = tiktok_page(*page);
  return json_result(wait_for_site_login(*page, input,
                                         {.label = "TikTok",
                                          .tool = "wait_for_tiktok_login",
                                          .go_to_site = [&] { ensure_on_site(tab, TIKTOK, true); },
                                          .is_signed_in = [&] { return reads_signed_in(detect_state(tab, TIKTOK)); }}));
}

// The lambda holds its own copy of the shared page, since the tool outlives this function. Both
// tool sets use this one, so their login tools cannot drift apart.
Tool wait_for_login_tool(const SharedPage& page) {
  return make_tool(embedded::TIKTOK_TOOLS.at("wait_for_tiktok_login.json"),
                   [page](const Json& input, const ToolContext&) { return wait_for_login(page, input); });
}

}  // namespace

// `bind_front` stores copies of the page and the backend in each tool. page_state needs a lambda
// instead because its function takes no context.
Tools tiktok_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend) {
  const auto definition = [](std::string_view name) { return embedded::TIKTOK_TOOLS.at(fmt::format("{}.json", name)); };
  return {
      make_tool(definition("search"), std::bind_front(search, page)),
      make_tool(definition("get_videos"), std::bind_front(get_videos, page, backend)),
      make_tool(definition("author_scan"), std::bind_front(author_scan, page)),
      make_tool(definition("page_state"),
                [page](const Json& input, const ToolContext&) { return page_state(page, input); }),
      wait_for_login_tool(page),
  };
}

Tools tiktok_agent_tools(const SharedPage& page, const SharedBackend& backend) {
  try {
    ensure_on_site(tiktok_page(*page), TIKTOK, true);
  } catch (const std::exception& failure) {
    // The tools take the tab to the site themselves when they are called.
    log_debug("TikTok tab stays where it is: {}", failure.what());
  }
  return tiktok_tools_with_llm_provider(page, backend);
}

Tools tiktok_wait_for_login_tools(const SharedPage& page, const SharedBackend&) {
  return {wait_for_login_tool(page)};
}

}  // namespace vemra::tiktok
