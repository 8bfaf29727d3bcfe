#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/scripted_model/reply.h"

namespace vemra::test {

// The replies that are yet to be given.
class ReplyScript {
 public:
  // An empty marker is for any call.
  void add(std::string marker, std::vector<Reply> replies);
  void set_fallback(Reply reply) { fallback_ = std::move(reply); }

  std::optional<Reply> take(const ModelCall& call);

 private:
  struct Entry {
    std::string marker;
    Reply reply;
  };

  std::deque<Entry> entries_;
  std::optional<Reply> fallback_;
};

}  // namespace vemra::test
