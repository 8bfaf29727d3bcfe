#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "async/one_shot.h"

namespace vemra {

// Pairs the commands in flight on one socket with their replies, and knows when no reply can come any more.
class PendingReplies {
 public:
  // A command's place for its reply. A reply that comes after it is gone is dropped.
  class Slot {
   public:
    // Fails when the socket has ended.
    Slot(PendingReplies& owner, const std::optional<std::string>& session_id);
    Slot(const Slot&) = delete;
    ~Slot();

    uint64_t id() const { return id_; }
    // The reply's text, or none when its session or the socket ended first.
    std::optional<std::string> wait() { return std::move(reply_.wait()); }

   private:
    friend PendingReplies;

    PendingReplies& owner_;
    const std::optional<std::string> session_id_;
    uint64_t id_ = 0;
    OneShot<std::optional<std::string>> reply_;
  };

  void deliver(uint64_t id, std::string text);
  void mark_detached(const std::string& session_id);
  void mark_timed_out(std::string_view method);
  void close();

  bool is_open() const;
  bool is_detached(const std::string& session_id) const;
  // The first command that timed out.
  std::optional<std::string> timed_out_method() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<uint64_t, Slot*> slots_;
  std::unordered_set<std::string> detached_sessions_;
  std::optional<std::string> timed_out_method_;
  uint64_t last_id_ = 0;
  bool open_ = true;
};

}  // namespace vemra
