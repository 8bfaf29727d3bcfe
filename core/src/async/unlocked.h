#pragma once

#include <mutex>

namespace vemra {

// Lets go of a held mutex while it lives, for a wait in the middle of locked work.
class Unlocked {
 public:
  explicit Unlocked(std::mutex& mutex) : mutex_(mutex) { mutex_.unlock(); }
  Unlocked(const Unlocked&) = delete;
  ~Unlocked() { mutex_.lock(); }

 private:
  std::mutex& mutex_;
};

}  // namespace vemra
