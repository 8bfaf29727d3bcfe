#pragma once

#include <ctime>

#include "async/clock.h"

namespace vemra {

constexpr timespec to_timespec(Duration duration) {
  // 1500ms gives 1 second and 500000000 nanoseconds.
  return {.tv_sec = duration / 1s, .tv_nsec = (duration % 1s).count()};
}

}  // namespace vemra
