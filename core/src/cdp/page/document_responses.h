#pragma once

#include <optional>
#include <string>

#include "cdp/connection/raw_client.h"

namespace vemra {

// The HTTP responses of one tab's top-level documents. Destroying it ends the watch.
class DocumentResponses {
 public:
  DocumentResponses(Subscription<DocumentResponse> events, std::optional<std::string> session_id, std::string frame_id)
      : events_(std::move(events)), session_id_(std::move(session_id)), frame_id_(std::move(frame_id)) {}

  // The oldest that has arrived and was not yet taken, as {frame_id, status, retry_after}. It never waits.
  std::optional<Json> try_next();

 private:
  Subscription<DocumentResponse> events_;
  std::optional<std::string> session_id_;
  std::string frame_id_;
};

}  // namespace vemra
