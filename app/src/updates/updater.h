#pragma once

#include <optional>

#include "async/semaphore.h"
#include "updates/release.h"
#include "updates/update_source.h"
#include "util/path.h"

namespace vemra {

// Replaces `program` by a newer, signed release. Any thread may call it, and calls take turns.
class Updater {
 public:
  Updater(UpdateSource source, Path program) : source_(std::move(source)), program_(std::move(program)) {}

  // Asks the feeds until one answers. Empty unless it offers a newer version than the running one.
  std::optional<Release> check();
  // Installs what the last check offered. After any failure the program is untouched.
  void install();

 private:
  const UpdateSource source_;
  const Path program_;
  FairLock turn_;
  std::optional<Release> offered_;
};

}  // namespace vemra
