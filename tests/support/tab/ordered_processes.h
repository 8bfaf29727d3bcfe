#pragma once

#include <functional>
#include <list>
#include <string_view>

#include "cdp/page/page_session.h"
#include "support/forked_process.h"
#include "util/json.h"

namespace vemra::test {

// Processes that a test kills or races while they write in the user's name. Each waits for its order and then acts on
// a tab of its own, in the browser that the order names. Make them before anything starts a thread, as a test's first
// member: a fork copies only the calling thread.
class OrderedProcesses {
 public:
  using Act = std::function<void(const Json& order, const SharedPage& tab)>;

  OrderedProcesses(size_t count, Act act);

  // Hands the next process `order`, with `browser`'s address as its "browser", and gives that process.
  ForkedProcess& order(std::string_view browser, Json order);

 private:
  std::list<ForkedProcess> processes_;
  size_t next_ = 0;
};

}  // namespace vemra::test
