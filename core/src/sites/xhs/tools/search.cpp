/*
 * Runs a search and answers with its cards alone or with the notes read from them, as the
 * `preview` option decides. A preview hands the limit and the filters to the search itself. A full
 * scan searches without them, applies the filters as a second step, and lets the browse loop read
 * notes into a series. If the search fails, either path answers with the login gate annotation and
 * publishes no artifact.
 */
#include "sites/xhs/page/search.h"

#include "sites/common/arguments.h"
#include "sites/common/call_media.h"
#include "sites/common/login_wait.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/page/diagnostics.h"
#include "sites/xhs/page/filters.h"
#include "sites/xhs/page/navigation.h"
#include "sites/xhs/scan/browse_loop.h"
#include "sites/xhs/scan/lean_payload.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {
namespace {

constexpr Duration FILTER_WAIT = 1500ms;

struct SearchRequest {
  std::string query;
  Json filters;
  size_t num_notes = 0;
};

// A null `filters` is how `full_scan` knows that there is nothing to apply.
SearchRequest read_request(const Json& input) {
  const auto query = string_at(input, "query");
  if (!query) throw Error("missing query");
  return {*query, member(input, "filters"), get_count(input, "num_notes", DEFAULT_SEARCH_NOTES)};
}

void report_filters(Json& payload, const Json& filter_result) {
  // The compact form must be made before the erase: `preview` passes a `filter_result` taken from
  // the payload itself, and erasing first could destroy what is still to be read. Without a
  // compact form the key stays away.
  const auto compact = compact_filter_result(filter_result);
  payload.erase("filters");
  if (compact) payload["filters"] = *compact;
}

Json preview(const XhsCall& call, const SearchRequest& request, const ScanOptions& options) {
  const XhsPageRuntime runtime(call.page);
  // The failure fields include an empty `cards`, because the history marks and the OCR of covers
  // below use that key before success is checked.
  Json result = result_or_failure(
      runtime, {{"query", request.query}, {"reason", "search_failed"}, {"cards", Json::array()}},
      [&] { return search_notes(runtime, request.query, {.limit = request.num_notes, .filters = request.filters}); });
  lift_diagnostics(result);
  call.history.annotate_cards(result["cards"]);
  if (options.ocr) ocr_card_covers(call.context, result["cards"], xhs_home_url());
  report_filters(result, member(result, "filters"));
  if (!is_ok(result)) return annotate_remote_login_gate(call.page, std::move(result));

  const std::string title = fmt::format("Search preview: {} ({} cards)", request.query, result["cards"].size());
  return publish_preview(call.context, std::move(result), scan_artifact("search_preview", request.query, title));
}

Json search_failure(const XhsCall& call, const ShownSearch& search) {
  Json payload = {{"ok", false},
                  {"query", search.query},
                  {"notes", Json::array()},
                  {"reason", reason_or(search.result, "search_failed")}};
  copy_diagnostics(payload, search.result);
  return annotate_remote_login_gate(call.page, std::move(payload));
}

Json browse(Scan& scan, ShownSearch& search, size_t target) {
  NoteSeries series(scan, target);
  const BrowseStop stop = run_browse_loop(scan, series, search, target);
  const Json::array_t notes = series.finish();

  // An empty stop reason counts as success. `selected` is the number of notes the series gave,
  // which can be below the target, such as 7 for a `num_notes` of 10.
  Json payload = {{"ok", stop.reason.empty()},
                  {"query", search.query},
                  {"search", search.result},
                  {"notes", notes},
                  {"sampling", {{"num_notes", target}, {"selected", notes.size()}, {"include_media", false}}}};
  if (!stop.reason.empty()) payload["reason"] = stop.reason;
  if (stop.error) payload["error"] = *stop.error;
  report_filters(payload, search.filter_result);
  return payload;
}

Json full_scan(const XhsCall& call, const SearchRequest& request, const ScanOptions& options) {
  Scan scan(call, options);
  // Taken before any note is read, since a scan can record notes in the history as it goes. The
  // cards are marked from this snapshot at the end, so notes that this scan itself adds do not
  // show up as known.
  const HistorySnapshot history_before = call.history.snapshot();
  ShownSearch search{request.query, request.filters};
  search.result = result_or_failure(scan.runtime, {{"reason", "search_failed"}},
                                    [&] { return search_notes(scan.runtime, request.query); });
  if (!is_ok(search.result)) return search_failure(call, search);
  append_search_debug_event(call.context, "search_ready",
                            {{"query", request.query}, {"url", url_if_readable(scan.runtime.page())}});
  if (!request.filters.is_null())
    search.filter_result = apply_search_filters(scan.runtime, request.filters, FILTER_WAIT);

  Json payload = browse(scan, search, request.num_notes);
  annotate_cards_from(history_before, payload["search"]["cards"]);
  const std::string title = fmt::format("Search: {} ({} notes)", request.query, payload["notes"].size());
  return scan.answer(std::move(payload), scan_artifact("search", request.query, title));
}

}  // namespace

// A missing query throws here, before either path touches the page.
Json search_tool(const XhsCall& call) {
  const SearchRequest request = read_request(call.input);
  const ScanOptions options = read_scan_options(call.input, call.switches, DEFAULT_CARD_COMMENTS);
  return options.preview ? preview(call, request, options) : full_scan(call, request, options);
}

}  // namespace vemra::xhs
