/*
 * Matches replies to waiting commands by a numeric id. A command registers its slot under a fresh
 * id, deliver fills the slot from another thread, and the command's own thread picks the reply up
 * in wait. One mutex guards the shared state and each write to a slot's reply, while the wait
 * itself holds no lock.
 */
#include "cdp/connection/pending_replies.h"

#include "util/error.h"

namespace vemra {

PendingReplies::Slot::Slot(PendingReplies& owner, const std::optional<std::string>& session_id)
    : owner_(owner), session_id_(session_id) {
  const std::lock_guard lock(owner_.mutex_);
  // Checked under the same lock that registers the slot, so close either ends this slot or makes
  // it throw here. Otherwise a slot could slip in after close and wait with nobody left to end it.
  if (!owner_.open_) throw Error("CDP session is closed");
  id_ = ++owner_.last_id_;
  owner_.slots_.emplace(id_, this);
}

PendingReplies::Slot::~Slot() {
  // The map holds bare pointers, so the slot must leave it under the lock before its reply is
  // destroyed.
  const std::lock_guard lock(owner_.mutex_);
  owner_.slots_.erase(id_);
}

void PendingReplies::deliver(uint64_t id, std::string text) {
  const std::lock_guard lock(mutex_);
  if (const auto found = slots_.find(id); found != slots_.end()) found->second->reply_.set(std::move(text));
}

void PendingReplies::mark_detached(const std::string& session_id) {
  const std::lock_guard lock(mutex_);
  detached_sessions_.insert(session_id);
  // The browser never answers these.
  for (const auto& [id, slot] : slots_) {
    // A command without a session id equals no session, so it goes on waiting.
    if (slot->session_id_ == session_id) slot->reply_.set(std::nullopt);
  }
}

void PendingReplies::mark_timed_out(std::string_view method) {
  const std::lock_guard lock(mutex_);
  if (!timed_out_method_) timed_out_method_ = method;
}

void PendingReplies::close() {
  const std::lock_guard lock(mutex_);
  open_ = false;
  for (const auto& [id, slot] : slots_) slot->reply_.set(std::nullopt);
}

bool PendingReplies::is_open() const {
  const std::lock_guard lock(mutex_);
  return open_;
}

bool PendingReplies::is_detached(const std::string& session_id) const {
  const std::lock_guard lock(mutex_);
  return detached_sessions_.contains(session_id);
}

std::optional<std::string> PendingReplies::timed_out_method() const {
  const std::lock_guard lock(mutex_);
  return timed_out_method_;
}

}  // namespace vemra
