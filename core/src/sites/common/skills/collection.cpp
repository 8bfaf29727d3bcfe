/*
 * Gathers a long list from a page by alternating a list tool with the scroll tool that belongs to
 * it. Batches are merged into one collection, where a key taken from the item tells repeats from
 * new entries. The loop ends when the limit is reached, when several reads in a row bring nothing
 * new, or after a fixed number of reads. Calls to tools without a scroll partner go straight
 * through.
 */
#include "sites/common/skills/collection.h"

#include <algorithm>
#include <unordered_map>

#include "async/sleep.h"
#include "sites/common/archive/merge.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

constexpr uint64_t MAX_ITEMS = 100;
constexpr int MAX_LIST_CALLS = 40;

std::optional<std::string_view> pagination_scroll_tool(const BrowserToolCall& call) {
  static const struct {
    std::string_view site;
    std::vector<std::string_view> list_tools;
    std::string_view scroll_tool;
  } LISTS[] = {
      {"x",
       {"searchResults", "feedPosts", "searchLists", "searchMedia", "searchPeople", "notificationItems",
        "followBackCandidates"},
       "scrollResults"},
      {"x", {"profilePosts"}, "scrollPosts"},
      {"x", {"comments"}, "scrollComments"},
      {"instagram", {"searchResults"}, "scrollResults"},
      {"instagram", {"profilePosts"}, "scrollPosts"},
      {"instagram", {"comments"}, "scrollComments"},
      {"linkedin", {"searchResults"}, "scrollResults"},
      {"linkedin", {"comments"}, "scrollComments"},
      {"tiktok", {"videoCards"}, "scrollFeed"},
      {"tiktok", {"comments"}, "scrollComments"},
      {"dy", {"videoCards"}, "scrollFeed"},
      {"dy", {"comments"}, "scrollComments"},
  };
  for (const auto& [site, list_tools, scroll_tool] : LISTS) {
    if (site == call.site && std::ranges::count(list_tools, call.tool)) return scroll_tool;
  }
  return std::nullopt;
}

// The text under the first of the keys that is there at all.
std::string first_present(const Json& item, std::initializer_list<std::string_view> keys) {
  const auto* key = std::ranges::find_if(keys, [&](std::string_view name) { return item.contains(name); });
  return key == keys.end() ? "" : text_at(item, *key);
}

// Two readings of one post should give the same key, so an id wins over the url, and the url over
// the content. An item with `post_id` "7" and a `url` becomes "post_id:7". Failing those, author,
// text and time make the key, and an item with neither author nor text is keyed by its whole JSON.
std::string item_key(const Json& item) {
  for (const char* key : {"comment_id", "post_id", "video_id", "shortcode", "id", "url"}) {
    if (!is_blank(text_at(item, key))) return fmt::format("{}:{}", key, text_at(item, key));
  }
  const std::string author =
      string_at(item, "author").value_or(first_present(member(item, "author"), {"username", "name"}));
  const std::string text = first_present(item, {"text", "title"});
  if (author.empty() && text.empty()) return to_json_text(item);
  return fmt::format("content:{}\n{}\n{}", author, text,
                     first_present(item, {"published_at", "published_label", "time"}));
}

// `positions` maps an item's key to its index in `items`. Merging appends and never reorders, so
// the indexes stay valid; a repeat is merged into the record at its first position and does not
// count as new.
struct Collection {
  Json::array_t items;
  std::unordered_map<std::string, size_t> positions;

  // Answers whether any item was new.
  bool merge(const Json& batch) {
    const size_t before = items.size();
    for (const Json& item : batch) {
      const auto [known, added] = positions.try_emplace(item_key(item), items.size());
      added ? items.push_back(item) : merge_post_record(items[known->second], item);
    }
    return items.size() > before;
  }
};

Json collect(const PageSession& page, const BrowserToolCall& list, std::string_view scroll_tool, size_t limit) {
  Collection collection;
  int stalls = 0;
  bool at_end = false;
  for (int calls = 1;; ++calls) {
    const Json batch = run_site_browser_tool(page, list);
    if (!batch.is_array()) throw Error("paginated browser tool {}.{} did not return an array", list.site, list.tool);
    stalls = collection.merge(batch) ? 0 : stalls + 1;
    // `at_end` still tells of the scroll before this read. Four reads in a row without a new item
    // end the loop, but two are enough once the page has reported its end.
    if (collection.items.size() >= limit || stalls >= (at_end ? 2 : 4) || calls == MAX_LIST_CALLS) break;
    at_end = is_true_at(run_site_browser_tool(page, {list.site, scroll_tool}), "at_end");
    sleep_for(list.tool == "comments" ? 700ms : 900ms);
  }
  // The last batch can overshoot: 20 items and then 10 new ones make 30, cut to 25 for a limit of
  // 25.
  collection.items.resize(std::min(collection.items.size(), limit));
  return std::move(collection.items);
}

}  // namespace

Json run_site_browser_tool_collecting(const PageSession& page, const BrowserToolCall& call) {
  const auto scroll_tool = pagination_scroll_tool(call);
  if (!scroll_tool || is_true_at(call.arguments, "viewport_only")) return run_site_browser_tool(page, call);

  const uint64_t limit = std::clamp<uint64_t>(unsigned_at(call.arguments, "limit").value_or(MAX_ITEMS), 1, MAX_ITEMS);
  BrowserToolCall list = call;
  // Null arguments become an object here. The tool must declare `limit`, or the call is refused
  // for an undeclared argument. For the same reason `viewport_only` is replaced only where the
  // caller sent it.
  list.arguments["limit"] = limit;
  if (list.arguments.contains("viewport_only")) list.arguments["viewport_only"] = false;
  return collect(page, list, *scroll_tool, limit);
}

}  // namespace vemra
