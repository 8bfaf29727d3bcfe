/*
 * Queues downloads in the background and lets them be stopped by generation or by run directory. A
 * caller first reserves a note, then passes the reservation and its callbacks to
 * `start_background_download`, which wraps them in a `Job`. The one `BackgroundMedia` keeps the
 * reservations, the waiting jobs and the marks of what is stopped under a single mutex. A stop
 * asks the running job to cancel and sends the waiting ones to a second queue to be destroyed.
 * `wait_for_stopped` then waits until the reservations of stopped work have been released.
 */
#include "media/background.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <set>

#include "async/cancellation.h"
#include "async/work_queue.h"
#include "runtime/runtime.h"

namespace vemra {
namespace {

constexpr size_t REMEMBERED_CANCELLED_RUNS = 512;

// The generation is part of the key, so the same note can be reserved under two generations at
// once.
struct NoteKey {
  uint64_t generation;
  Path run_dir;
  std::string note_id;

  auto operator<=>(const NoteKey&) const = default;
};

// However it ends, a job that did not finish its download calls it off, and its reservation goes last.
class Job {
 public:
  Job(BackgroundVideoReservation reservation, BackgroundDownload download)
      : reservation_(std::move(reservation)), download_(std::move(download)) {}
  Job(const Job&) = delete;
  ~Job() {
    if (!finished_) clean_up(download_.call_off);
  }

  const NoteKey& key() const;
  // If `run` throws, the assignment does not happen, and the destructor calls the download off as
  // it does for a job that never began.
  void run() { finished_ = unless_stopped(stop_.get_token(), download_.run); }
  void stop() { stop_.request_stop(); }

 private:
  // Declared first and so destroyed last: the callbacks and all they capture are gone before the
  // job lets go of the note.
  BackgroundVideoReservation reservation_;
  BackgroundDownload download_;
  std::stop_source stop_;
  bool finished_ = false;
};

using SharedJob = std::shared_ptr<Job>;

class BackgroundMedia {
 public:
  // Null while no `BackgroundMediaScope` lives. Reservations then hold no activity guard.
  std::atomic<VemraRuntime*> runtime = nullptr;
  Broadcast<BackgroundMediaEvent> events;

  uint64_t generation() {
    const std::lock_guard lock(mutex_);
    return generation_;
  }

  uint64_t begin_generation(const Path& run_dir) {
    const std::lock_guard lock(mutex_);
    begun_runs_.insert(run_dir.lexically_normal());
    return ++generation_;
  }

  bool began_in(const Path& run_dir) {
    const std::lock_guard lock(mutex_);
    return begun_runs_.contains(run_dir.lexically_normal());
  }

  void stop_all() {
    const std::lock_guard lock(mutex_);
    // The raised number itself counts as stopped. From generation 3, both fields become 4, so work
    // of generation 4 or less is refused until `begin_generation` gives out 5.
    stopped_through_ = ++generation_;
    end_stopped_jobs();
  }

  void stop_run(const Path& run_dir) {
    const std::lock_guard lock(mutex_);
    if (!is_cancelled_run(run_dir)) cancelled_runs_.push_back(run_dir);
    // The 513th run pushes out the oldest, which bounds the linear search that `stopped` makes for
    // each key.
    if (cancelled_runs_.size() > REMEMBERED_CANCELLED_RUNS) cancelled_runs_.pop_front();
    end_stopped_jobs();
  }

  bool is_stopped(const NoteKey& key) {
    const std::lock_guard lock(mutex_);
    return stopped(key);
  }

  void wait_for_stopped() {
    std::unique_lock lock(mutex_);
    // `reserve` turns down stopped keys, so the reservations waited for can only dwindle, unless
    // another stop adds to them.
    released_.wait(lock,
                   [this] { return std::ranges::none_of(reserved_, [this](auto& key) { return stopped(key); }); });
  }

  bool reserve(const NoteKey& key) {
    const std::lock_guard lock(mutex_);
    // The check and the insertion share one lock, so of two callers with the same key just one
    // succeeds.
    return !stopped(key) && reserved_.insert(key).second;
  }

  void release(const NoteKey& key) {
    const std::lock_guard lock(mutex_);
    reserved_.erase(key);
    released_.notify_all();
  }

  void enqueue(SharedJob job) {
    const std::lock_guard lock(mutex_);
    // The work may have been stopped since it was reserved. Checking under the lock keeps such a
    // job from joining the list after `end_stopped_jobs` has gone through it.
    if (stopped(job->key())) return discard(std::move(job));
    waiting_.push_back(std::move(job));
    downloads_.post([this] { run_next(); });
  }

 private:
  bool is_cancelled_run(const Path& run_dir) const {
    return std::ranges::find(cancelled_runs_, run_dir) != cancelled_runs_.end();
  }

  bool stopped(const NoteKey& key) const { return key.generation <= stopped_through_ || is_cancelled_run(key.run_dir); }

  void end_stopped_jobs() {
    if (running_ && stopped(running_->key())) running_->stop();
    for (SharedJob& job : waiting_) {
      if (stopped(job->key())) discard(std::move(job));
    }
    // `discard` has moved the stopped jobs out and left null pointers, which are removed only now
    // so that the loop's iterator stays valid.
    waiting_.remove(nullptr);
  }

  // Calling a job off writes the archive, which neither the one who stops it nor another run's download should await.
  void discard(SharedJob job) {
    // The callers hold `mutex_`, which is not recursive, and the end of a job may release its
    // reservation, which locks it. Moving the pointer into the task leaves nothing to be destroyed
    // under the caller's lock.
    call_offs_.post([job = std::move(job)]() mutable { job.reset(); });
  }

  void run_next() {
    const SharedJob job = take_next();
    // Declared after `job`, so it runs before `job` is destroyed: `running_` is cleared while the
    // job still exists, and `end_stopped_jobs` cannot meet a dangling pointer. Its lock is free
    // again by the time the job's end releases the reservation.
    const ScopeExit forget([this] {
      const std::lock_guard lock(mutex_);
      running_ = nullptr;
    });
    if (job) job->run();
  }

  SharedJob take_next() {
    const std::lock_guard lock(mutex_);
    // There is one post for each job that was queued, so a job discarded while waiting leaves a
    // post that finds nothing, or takes a later job early.
    if (waiting_.empty()) return nullptr;
    SharedJob job = std::move(waiting_.front());
    waiting_.pop_front();
    // Set under the lock that takes the job off the list, so a stop finds the job either waiting
    // or running, never in between.
    running_ = job.get();
    return job;
  }

  std::mutex mutex_;
  Condition released_;
  uint64_t generation_ = 1;
  uint64_t stopped_through_ = 0;
  std::deque<Path> cancelled_runs_;
  std::set<Path> begun_runs_;
  std::set<NoteKey> reserved_;
  std::list<SharedJob> waiting_;
  Job* running_ = nullptr;
  // Both queues come after the members that their tasks use, so they are destroyed before them.
  WorkQueue call_offs_{"calling off a background download", 1};
  WorkQueue downloads_{"background download", 1};
};

BackgroundMedia& state() {
  static BackgroundMedia media;
  return media;
}

}  // namespace

class NoteReservation {
 public:
  NoteReservation(NoteKey key, ActivityGuard activity) : key(std::move(key)), activity_(std::move(activity)) {}
  ~NoteReservation() {
    // The runtime may go as soon as the last reservation has.
    activity_.reset();
    state().release(key);
  }

  const NoteKey key;

 private:
  ActivityGuard activity_;
};

const NoteKey& Job::key() const {
  return reservation_->key;
}

uint64_t current_background_media_generation() {
  return state().generation();
}

uint64_t begin_background_media_generation(const Path& run_dir) {
  return state().begin_generation(run_dir);
}

bool began_background_media_in(const Path& run_dir) {
  return state().began_in(run_dir);
}

void cancel_all_background_media() {
  state().stop_all();
}

void cancel_background_media_for_run(const Path& run_dir) {
  // An empty path on the list of cancelled runs would stop every download that has no run
  // directory.
  if (!run_dir.empty()) state().stop_run(run_dir);
}

bool background_media_is_stopped(uint64_t generation, const Path& run_dir) {
  return state().is_stopped({generation, run_dir});
}

void wait_for_stopped_background_media() {
  state().wait_for_stopped();
}

BackgroundVideoReservation reserve_background_video_download(uint64_t generation, const Path& run_dir,
                                                             const std::string& note_id) {
  VemraRuntime* const runtime = state().runtime;
  // Taken before the reservation exists, so there is no moment at which a reserved note lacks its
  // guard. If reserving fails, the guard goes when the function returns.
  ActivityGuard activity = runtime ? runtime->begin_activity() : nullptr;
  NoteKey key{generation, run_dir, note_id};
  if (!state().reserve(key)) return nullptr;
  return std::make_shared<NoteReservation>(std::move(key), std::move(activity));
}

void start_background_download(BackgroundVideoReservation reservation, BackgroundDownload download) {
  state().enqueue(std::make_shared<Job>(std::move(reservation), std::move(download)));
}

void to_json(OrderedJson& json, const BackgroundMediaEvent& event) {
  json = {{"run_dir", event.run_dir.native()}, {"note_id", event.note_id}};
}

void emit_background_media_event(const BackgroundMediaEvent& event) {
  state().events.publish(event);
}

Subscription<BackgroundMediaEvent> subscribe_background_media_events() {
  return state().events.subscribe();
}

BackgroundMediaScope::BackgroundMediaScope(VemraRuntime& runtime) {
  state().runtime = &runtime;
}

BackgroundMediaScope::~BackgroundMediaScope() {
  // Cleared first, so that later reservations do not ask a runtime that is going away for a guard.
  // The wait comes last, since a guard may be held until its reservation ends.
  state().runtime = nullptr;
  cancel_all_background_media();
  shielded(NO_LIMIT, wait_for_stopped_background_media);
}

}  // namespace vemra
