/*
 * Serves preview records from one folder per canonical address, building those that are absent and
 * fetching their pictures in the background. A read holds the entry's lock throughout, so a second
 * reader of the same address finds the record that the first has built. Each picture's outcome is
 * written to the record under that same lock, for later reads to pick up.
 */
#include "sites/github/preview/previews.h"

#include "async/cancellation.h"
#include "async/parallel.h"
#include "config/paths.h"
#include "sites/github/preview/record.h"
#include "util/digest.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra::github {

Path cache_root() {
  return fs::absolute(vemra_home_dir() / "cache/github/v1");
}

Json Previews::read(std::string_view link, bool refresh) {
  const PreviewTarget wanted = target(link);
  Entry& entry = entry_for(wanted.url);
  const auto held = entry.lock.acquire();

  std::optional<Json> record;
  if (!refresh) record = load_record(entry.dir);
  if (!record) {
    // Taken after the entry's lock, so readers waiting for the same entry use up no build slots.
    const auto permit = builds_.acquire();
    save_record(entry.dir, record.emplace(build_record(wanted, entry.dir)));
  }
  schedule_images(entry, pending_image_jobs(*record));
  (*record)["url"] = link;
  (*record)["source_url"] = wanted.url;
  return std::move(*record);
}

Previews::Entry& Previews::entry_for(std::string_view canonical_url) {
  const std::string key = sha256_hex(to_lower(canonical_url));
  const std::lock_guard lock(entries_mutex_);
  // A std::map never moves its elements, so the reference stays valid after the mutex is released.
  return entries_.try_emplace(key, cache_root() / key).first->second;
}

void Previews::schedule_images(Entry& entry, std::vector<ImageJob> jobs) {
  // Jobs dropped here stay pending in the record, and a later read offers them again.
  if (jobs.empty() || entry.is_downloading.exchange(true)) return;
  background_.spawn("GitHub preview images", [this, &entry, jobs = std::move(jobs)] {
    const ScopeExit finish([&] { entry.is_downloading = false; });
    parallel_for(jobs.size(), MAX_DOWNLOADS, [&](size_t index) { fetch_image(entry, jobs[index]); });
  });
}

void Previews::fetch_image(Entry& entry, const ImageJob& job) {
  auto permit = downloads_.acquire();
  const ImageOutcome outcome = run_image_job(job, entry.dir);
  // A slow rebuild of this entry must not hold up the pictures of others.
  permit.reset();
  const auto held = entry.lock.acquire();
  log_failure("failed to note a preview's image", [&] { store_outcome(job, outcome, entry.dir); });
}

}  // namespace vemra::github
