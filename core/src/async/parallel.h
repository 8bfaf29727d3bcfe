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

}  // namespace vemra
