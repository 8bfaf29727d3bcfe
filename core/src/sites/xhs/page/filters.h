// The filter panel of the search results, which opens while the pointer rests on its trigger.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

struct FilterGroup {
  // As requests and results name it.
  std::string_view key;
  // As the panel shows it.
  std::string_view label;
  // The first is the default.
  std::vector<std::string_view> options;
};

inline const std::vector<FilterGroup> XHS_SEARCH_FILTERS = {
    {"sort", "排序依据", {"综合", "最新", "最多点赞", "最多评论", "最多收藏"}},
    {"note_type", "笔记类型", {"不限", "视频", "图文"}},
    {"publish_time", "发布时间", {"不限", "一天内", "一周内", "半年内"}},
    {"search_scope", "搜索范围", {"不限", "已看过", "未看过", "已关注"}},
    {"distance", "位置距离", {"不限", "同城", "附近"}},
};

struct FilterTarget {
  std::string_view key;
  std::string label;
};

// One target for each group, from an object of keys and options. A group that is not named gets its default. The error
// says what is wrong with the selections.
std::vector<FilterTarget> normalize_search_filter_targets(const Json& selections);

// Gives {ok, changed, filters}, or {ok: false, error} with diagnostics. After a change it lets the results settle for
// `wait`.
Json apply_search_filters(const XhsPageRuntime& runtime, const Json& selections, Duration wait);

// Gives the panel, {ok, groups, reset, close}, or {ok: false, error}.
Json open_search_filter_panel(const XhsPageRuntime& runtime, Duration wait);
// By the panel's own control if it has one, else by moving the pointer away.
void close_search_filter_panel(const XhsPageRuntime& runtime, const Json& panel = {});

// The panel with only the known groups, in the table's order, each with its `key` and its `active` label.
Json canonical_filter_state(Json panel);
// The option {label, active, x, y} in such a state, or null.
Json search_filter_option(const Json& state, std::string_view key, std::string_view label);

}  // namespace vemra::xhs
