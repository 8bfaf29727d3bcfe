#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace vemra {

// Calls `work` with each index below `count`, at most `max_parallel` at a time. The first failure cancels the rest and
// is thrown.
void parallel_for(size_t count, size_t max_parallel, const std::function<void(size_t)>& work);

// The results of `transform` in the order of `items`, computed as by `parallel_for`.
template <typename Items, typename Transform>
auto parallel_map(const Items& items, size_t max_parallel, Transform&& transform) {
  using Result = std::decay_t<decltype(transform(items[0]))>;
  std::vector<std::optional<Result>> slots(std::size(items));
  parallel_for(slots.size(), max_parallel, [&](size_t index) { slots[index].emplace(transform(items[index])); });

  std::vector<Result> results;
  results.reserve(slots.size());
  for (auto& slot : slots) results.push_back(std::move(*slot));
  return results;
}

// Calls `work` with each index below `count` as a stream whose results are handed on in order, through a window of
// `window` places: an index holds its place from its start until it and all before it have ended, so index i starts
// only once indices 0 to i - window have all ended, however soon those between them end. The first failure cancels
// the rest and is thrown.
void windowed_for(size_t count, size_t window, const std::function<void(size_t)>& work);

// The results of `transform` in the order of `items`, computed as by `windowed_for`.
template <typename Items, typename Transform>
auto windowed_map(const Items& items, size_t window, Transform&& transform) {
  using Result = std::decay_t<decltype(transform(items[0]))>;
  std::vector<std::optional<Result>> slots(std::size(items));
  windowed_for(slots.size(), window, [&](size_t index) { slots[index].emplace(transform(items[index])); });

  std::vector<Result> results;
  results.reserve(slots.size());
  for (auto& slot : slots) results.push_back(std::move(*slot));
  return results;
}

}  // namespace vemra
