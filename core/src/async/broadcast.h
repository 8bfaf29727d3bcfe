#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "async/channel.h"

namespace vemra {

// Receives every event from its creation on, and ends when the broadcast does. Drop it to unsubscribe.
template <typename Event>
using Subscription = std::shared_ptr<Channel<Event>>;

// Sends each event to every subscriber, in one order. Publishing never waits and a slow subscriber loses nothing, so
// hold a subscription only while reading it.
template <typename Event>
class Broadcast {
 public:
  ~Broadcast() { close(); }

  Subscription<Event> subscribe() {
    auto subscription = std::make_shared<Channel<Event>>();
    const std::lock_guard lock(mutex_);
    if (closed_) subscription->close();
    std::erase_if(subscribers_, [](const auto& subscriber) { return subscriber.expired(); });
    subscribers_.push_back(subscription);
    return subscription;
  }

  void publish(const Event& event) {
    const std::lock_guard lock(mutex_);
    for (const auto& subscriber : subscribers_) {
      if (const auto channel = subscriber.lock()) channel->try_send(event);
    }
  }

  void close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    for (const auto& subscriber : subscribers_) {
      if (const auto channel = subscriber.lock()) channel->close();
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Channel<Event>>> subscribers_;
  bool closed_ = false;
};

}  // namespace vemra
