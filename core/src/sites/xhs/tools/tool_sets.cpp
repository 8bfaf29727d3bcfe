/*
 * Builds two sets of tools from one table, the whole of it or a smaller choice by name. A row ties
 * a name to the function that does the work and says whether the tool takes search filters and how
 * its defaults are filled. `build_tool` joins the row to the embedded description of that name.
 * The switches are fixed when a set is built and reach both the call and the filling of defaults,
 * so the two work from the same values.
 */
#include "sites/xhs/tools/tool_sets.h"

#include <algorithm>

#include "embedded/xhs_tools.h"
#include "sites/common/results.h"
#include "sites/xhs/page/filters.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {
namespace {

Json effective_search_input(Json input, ScanSwitches switches) {
  input = effective_macro_input(std::move(input), switches);
  // `emplace` adds the key only if it is missing, so a number given by the caller stays.
  // `read_request` falls back on the same constant, which keeps the filled default equal to the
  // one used.
  input.emplace("num_notes", DEFAULT_SEARCH_NOTES);
  return input;
}

struct ToolRow {
  std::string_view name;
  ToolBody* body;
  bool takes_filters = false;
  Json (*effective_input)(Json, ScanSwitches) = nullptr;
};

// A name here is also the key of the embedded JSON description, so the two have to be changed
// together.
constexpr ToolRow TOOLS[] = {
    {.name = "get_notes", .body = get_notes_tool, .effective_input = effective_macro_input},
    {.name = "extract_search_cards", .body = extract_search_cards_tool},
    {.name = "reset_search_filters", .body = reset_search_filters_tool},
    {.name = "apply_search_filters", .body = apply_search_filters_tool, .takes_filters = true},
    {.name = "open_note", .body = open_note_tool},
    {.name = "close_note", .body = close_note_tool},
    {.name = "read_note", .body = read_note_tool},
    {.name = "extract_note", .body = extract_note_tool},
    {.name = "extract_comments", .body = extract_comments_tool},
    {.name = "comment", .body = comment_tool},
    {.name = "scroll_in_note", .body = scroll_in_note_tool},
    {.name = "collect_carousel_images", .body = collect_carousel_images_tool},
    {.name = "extract_profile", .body = extract_profile_tool},
    {.name = "search", .body = search_tool, .takes_filters = true, .effective_input = effective_search_input},
    {.name = "author_scan", .body = author_scan_tool, .effective_input = effective_macro_input},
    {.name = "album", .body = album_tool},
    {.name = "albums", .body = albums_tool},
    {.name = "wait_for_login", .body = wait_for_login_tool},
    {.name = "wait_for_rate_limit", .body = wait_for_rate_limit_tool},
    {.name = "page_state", .body = page_state_tool},
};

// Those that need nothing of the page that the tab shows.
constexpr std::string_view DEFAULT_SET[] = {"get_notes", "search",  "author_scan",    "album",
                                            "albums",    "comment", "wait_for_login", "wait_for_rate_limit"};

// Keys and options come from `XHS_SEARCH_FILTERS`, so a new group there appears in the schema
// without a change here. An empty object does not satisfy the schema, nor does an unknown key.
Json search_filters_schema() {
  Json schema = {{"type", "object"},
                 {"description", "Search filter selections by group key."},
                 {"minProperties", 1},
                 {"additionalProperties", false}};
  for (const FilterGroup& group : XHS_SEARCH_FILTERS) {
    schema["properties"][group.key] = {{"type", "string"}, {"enum", group.options}};
  }
  return schema;
}

Tool build_tool(const ToolRow& row, const SharedPage& page, const SharedBackend& backend, ScanSwitches switches) {
  Tool tool =
      make_tool(embedded::XHS_TOOLS.at(fmt::format("{}.json", row.name)),
                [body = row.body, page, backend, switches](const Json& input, const ToolContext& context) {
                  // The call is a temporary that lives until the body returns. `Scan` keeps a
                  // reference to it, so a scan must not outlive the body. The history store is
                  // opened for each call, not once for the tool.
                  return json_result(body({input, context, *page, XhsHistoryStore::open_default(), backend, switches}));
                });
  if (row.takes_filters) tool.input_schema["properties"]["filters"] = search_filters_schema();
  if (row.effective_input) {
    tool.fill_defaults = [fill = row.effective_input, switches](Json input) {
      return fill(std::move(input), switches);
    };
  }
  return tool;
}

}  // namespace

Tools xhs_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend) {
  Tools tools;
  for (const ToolRow& row : TOOLS) tools.push_back(build_tool(row, page, backend, {}));
  return tools;
}

Tools xhs_macro_tools_with_llm_provider(const SharedPage& page, const SharedBackend& backend) {
  Tools tools;
  for (const std::string_view name : DEFAULT_SET) {
    // The result of the search is dereferenced at once, so each name in `DEFAULT_SET` has to have
    // a row in `TOOLS`.
    const ToolRow& row = *std::ranges::find(TOOLS, name, &ToolRow::name);
    // With `background_media` set, a scan that downloads media can leave videos to the background,
    // unless transcription is asked for.
    tools.push_back(build_tool(row, page, backend, {.background_media = true, .always_ocr = true}));
  }
  return tools;
}

}  // namespace vemra::xhs
