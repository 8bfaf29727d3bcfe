#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "async/condition.h"

namespace vemra {

// Hands out a fixed number of permits, in the order in which they were asked for.
class Semaphore {
  struct Release {
    void operator()(Semaphore* semaphore) const { semaphore->release(); }
  };

 public:
  // Goes back when it is destroyed or reset, on any thread. It must not outlive the semaphore.
  using Permit = std::unique_ptr<Semaphore, Release>;

  // A place in the line, taken at once and waited on later, so that the line keeps the order of the calls to `line_up`
  // whichever thread waits first. One that goes unserved leaves the line when it is destroyed.
  class Place {
   public:
    Place(Place&& other) noexcept;
    Place& operator=(Place&&) = delete;
    ~Place();

    // Once. Cancelled work gets no permit, even a free one.
    [[nodiscard]] Permit wait() &&;

   private:
    friend class Semaphore;
    Place(Semaphore& semaphore, std::list<char>::iterator place) : semaphore_(&semaphore), place_(place) {}
    // Under the semaphore's lock.
    void leave();

    Semaphore* semaphore_;
    std::list<char>::iterator place_;
  };

  explicit Semaphore(size_t permits) : available_(permits) {}

  [[nodiscard]] Place line_up();
  // The same as lining up and waiting at once.
  [[nodiscard]] Permit acquire();
  // Null when it would have to wait.
  [[nodiscard]] Permit try_acquire();

 private:
  void release();

  std::mutex mutex_;
  Condition changed_;
  size_t available_;
  std::list<char> queue_;
};

// A lock that may be held across waits: it is served in order, and waiting for it can be cancelled. For a few
// instructions, use std::mutex.
class FairLock : public Semaphore {
 public:
  FairLock() : Semaphore(1) {}
};

}  // namespace vemra
