#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "async/semaphore.h"
#include "async/task_group.h"
#include "sites/github/preview/image_job.h"
#include "util/json.h"
#include "util/path.h"

namespace vemra::github {

// Where previews and their pictures are kept.
Path cache_root();

// The previews of GitHub links, for any number of threads. Destroying it cancels the downloads of pictures, which the
// next reading of their preview takes up again.
class Previews {
 public:
  // Answers from the cache, which never expires, unless it has no such record or `refresh` is set. It does not wait
  // for pictures: ask again to see them arrive.
  Json read(std::string_view link, bool refresh = false);

 private:
  static constexpr size_t MAX_BUILDS = 3;
  static constexpr size_t MAX_DOWNLOADS = 4;

  // One folder of the cache, shared by all links that stand for the same thing.
  struct Entry {
    explicit Entry(Path dir) : dir(std::move(dir)) {}

    const Path dir;
    // Held while the record is read, built or changed.
    FairLock lock;
    std::atomic<bool> is_downloading = false;
  };

  Entry& entry_for(std::string_view canonical_url);
  void schedule_images(Entry& entry, std::vector<ImageJob> jobs);
  void fetch_image(Entry& entry, const ImageJob& job);

  std::mutex entries_mutex_;
  std::map<std::string, Entry> entries_;
  Semaphore builds_{MAX_BUILDS};
  Semaphore downloads_{MAX_DOWNLOADS};
  TaskGroup background_;
};

}  // namespace vemra::github
