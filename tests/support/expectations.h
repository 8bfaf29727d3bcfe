#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "async/clock.h"

namespace vemra::test {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The text of the failure that `work` throws, or "(no error)".
std::string error_of(const std::function<void()>& work);

// Whether `condition` comes to hold. The limit is in real time, and is generous because machines are busy.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, Duration limit = 30s);

// Checks that `wait`, which would never end by itself, ends on a deadline and on cancellation, unwinding both times.
// `reset`, when given, runs before each of the two, outside their limits.
void expect_interruptible(const std::function<void()>& wait, const std::function<void()>& reset = {});

// A zombie does not count.
bool is_process_alive(pid_t pid);

}  // namespace vemra::test
