/*
 * Finds a newer release through the feeds and puts it in the program's place once its signature
 * has been verified. `check` leaves its result in `offered_`, which `install` needs, so a check
 * must come first. Both hold the same turn throughout, so no check can change the offer while it
 * is being installed.
 */
#include "updates/updater.h"

#include "net/download.h"
#include "updates/minisign.h"
#include "util/log.h"
#include "util/version.h"

namespace vemra {
namespace {

constexpr int NO_CONTENT = 204;
constexpr Duration MANIFEST_TIME_LIMIT = 30s;
constexpr uint64_t MAX_MANIFEST_BYTES = 1 << 20;
constexpr Duration DOWNLOAD_TIME_LIMIT = 30min;
constexpr uint64_t MAX_PROGRAM_BYTES = 512 << 20;

// An empty result is an answer too: the feed replied 204, or its release is not newer. An
// exception means that the feed gave no usable answer.
std::optional<Release> ask_feed(const std::string& url) {
  const HttpResponse response =
      http_send({.url = url, .timeout = MANIFEST_TIME_LIMIT, .max_body_bytes = MAX_MANIFEST_BYTES});
  if (response.status == NO_CONTENT) return std::nullopt;
  if (!response.is_success()) throw HttpStatusError(response);

  Release release = read_release(parse_json(response.body));
  if (!is_newer_version(release.version, app_version())) return std::nullopt;
  return release;
}

std::optional<Release> ask_in_turn(const std::vector<std::string>& feeds) {
  for (const std::string& url : feeds) {
    try {
      // The first feed that answers ends the search, even if it has nothing newer; only an
      // exception leads on to the next.
      return ask_feed(url);
    } catch (const std::exception& failure) {
      // Compares addresses in memory rather than texts, so a URL listed twice is not taken for the
      // last one too early.
      if (&url == &feeds.back()) throw Error::wrap("failed to check for an update");
      log_info("update feed failed: {}", failure.what());
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Release> Updater::check() {
  if (!source_.feeds.empty() && source_.public_key.empty())
    throw Error("this build cannot be updated: VEMRA_UPDATE_PUBLIC_KEY was not set");
  const auto turn = turn_.acquire();
  // If every feed fails, the exception skips this assignment and the previous offer stays
  // installable.
  return offered_ = ask_in_turn(source_.feeds);
}

void Updater::install() {
  const auto turn = turn_.acquire();
  if (!offered_) throw Error("there is no update to install");

  with_context("failed to install the update", [this] {
    AtomicFile file(program_, {.access = FileAccess::Executable, .durable = true});
    download_into(file, {.url = offered_->url, .timeout = DOWNLOAD_TIME_LIMIT, .max_body_bytes = MAX_PROGRAM_BYTES});
    // Verifies the bytes as they were written to the temporary file, before `commit`. An exception
    // on the way leaves the commit undone.
    verify_minisign(read_file(file.temporary_path()),
                    {.public_key = source_.public_key, .signature = offered_->signature});
    file.commit();
  });
}

}  // namespace vemra
