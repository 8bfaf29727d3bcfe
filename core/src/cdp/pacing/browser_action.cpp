/*
 * Spaces out the actions on each platform. Beginning an action maps the URL to a platform, takes
 * that platform's lock and sleeps until its next allowed time; ending it draws a random pause and
 * stores the next such time. An instant platform gives an action without a turn, which neither
 * waits nor leaves a pause.
 */
#include "cdp/pacing/browser_action.h"

#include <map>
#include <mutex>

#include "async/sleep.h"
#include "config/settings.h"
#include "util/random.h"

namespace vemra {
namespace {

std::mutex lookup_mutex;
PlatformLookup platform_lookup;

std::string platform_of(std::string_view url) {
  std::unique_lock lock(lookup_mutex);
  // Copied so that the lookup runs without the lock and may take its time or even replace itself.
  const PlatformLookup lookup = platform_lookup;
  lock.unlock();
  return (lookup ? lookup(url) : std::nullopt).value_or("other");
}

PauseRange configured_pauses(const std::string& platform) {
  // In the order of `BrowserActionSpeed`.
  static constexpr PauseRange RANGES[] = {{0s, 0s}, {1s, 3s}, {3s, 6s}};
  return RANGES[static_cast<size_t>(load_config().browser.action_speed_for(platform))];
}

}  // namespace

void set_platform_lookup(PlatformLookup lookup) {
  const std::lock_guard lock(lookup_mutex);
  platform_lookup = std::move(lookup);
}

Duration PauseRange::draw() const {
  // With 1s and 3s this draws from 1000 to 3000 milliseconds.
  return std::chrono::milliseconds(random_between(shortest.count(), longest.count()));
}

struct BrowserAction::Slot {
  FairLock turns;
  // Belongs to whoever has the turn.
  Instant next_allowed;
};

BrowserAction::Slot& BrowserAction::slot_of(const std::string& platform) {
  static std::mutex mutex;
  static std::map<std::string, Slot> slots;
  const std::lock_guard lock(mutex);
  // Entries are never erased and a map keeps their addresses as it grows, so the reference stays
  // valid after the lock is released.
  return slots[platform];
}

BrowserAction BrowserAction::begin(std::string_view url) {
  const std::string platform = platform_of(url);
  if (configured_pauses(platform).is_instant()) return {};

  Slot& slot = slot_of(platform);
  Semaphore::Permit turn = slot.turns.acquire();
  // The wait may have been long, and the setting changed meanwhile.
  const PauseRange pauses = configured_pauses(platform);
  if (pauses.is_instant()) return {};
  sleep_until(slot.next_allowed);
  return {pauses, slot, std::move(turn)};
}

BrowserAction::BrowserAction(PauseRange pauses, Slot& slot, Semaphore::Permit turn)
    : pauses_(pauses), slot_(&slot), turn_(std::move(turn)) {}

BrowserAction::~BrowserAction() {
  // Members are destroyed after this body, so the pause is recorded while the turn is still held.
  if (turn_) start_pause();
}

void BrowserAction::finish() {
  if (!turn_) return;
  // Taken out of the member so that the destructor does not start a second pause, and held until
  // the sleep is over.
  const Semaphore::Permit turn = std::move(turn_);
  start_pause();
  sleep_until(slot_->next_allowed);
}

void BrowserAction::start_pause() {
  slot_->next_allowed = deadline_after(pauses_.draw());
}

}  // namespace vemra
