/*
 * Checks that closing a channel or a broadcast ends its readers only after they have taken what
 * was already sent.
 */
#include "async/channel.h"

#include "async/broadcast.h"
#include "async/task.h"
#include "support/expectations.h"

namespace vemra::test {
namespace {

std::vector<int> drain(Channel<int>& channel) {
  std::vector<int> items;
  while (const auto item = channel.receive()) items.push_back(*item);
  return items;
}

TEST(Channel, ASenderWaitsForRoomAndNothingIsLostAtTheClose) {
  Channel<int> channel(1);
  channel.send(1);
  // The one place is taken, so the 0 is refused and must not turn up in the drained list.
  EXPECT_FALSE(channel.try_send(0));
  Task sender([&] {
    for (const int item : {2, 3, 4}) channel.send(item);
    channel.close();
  });
  EXPECT_THAT(drain(channel), ElementsAre(1, 2, 3, 4));
  EXPECT_FALSE(channel.send(5));
}

TEST(Broadcast, EachSubscriberGetsAllThatCameAfterIt) {
  Broadcast<int> events;
  const auto early = events.subscribe();
  events.publish(1);
  const auto late = events.subscribe();
  // This subscriber is gone before the next publish, which must still reach the others.
  events.subscribe().reset();
  events.publish(2);
  events.close();
  EXPECT_THAT(drain(*early), ElementsAre(1, 2));
  EXPECT_THAT(drain(*late), ElementsAre(2));
  EXPECT_THAT(drain(*events.subscribe()), IsEmpty());
}

}  // namespace
}  // namespace vemra::test
