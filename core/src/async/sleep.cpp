/*
 * Sleeps by waiting, up to the deadline, on a gate that nothing opens.
 */
#include "async/sleep.h"

#include "async/cancellation.h"
#include "async/one_shot.h"

namespace vemra {

void sleep_for(Duration duration) {
  sleep_until(deadline_after(duration));
}

void sleep_until(Instant moment) {
  OneShot<> never_set;
  detail::run_bounded(moment, {}, [&] { never_set.wait(); });
}

}  // namespace vemra
