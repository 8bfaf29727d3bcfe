#pragma once

#include <atomic>
#include <string_view>

#include "support/tls_server.h"

namespace vemra::test {

// Plays the telemetry service. Creating it sets VEMRA_TELEMETRY_BASE_URL.
class TelemetryCollector {
 public:
  static constexpr int NEVER_ANSWERS = 0;

  explicit TelemetryCollector(TlsServer& server);

  void answer_with(int status) { status_ = status; }

  std::vector<Request> requests() const { return hosting_.requests(); }
  // All that was posted, accepted or not, in order of arrival.
  std::vector<Json> events(std::string_view name) const;
  std::vector<Json> traces() const;

 private:
  std::atomic<int> status_ = 200;
  Hosting hosting_;
};

// The rows of the local event log.
std::vector<Json> logged_events();

// The root comes first.
Json spans_of(const Json& trace);
// The value of an attribute of a span or a resource, without its type's wrapper, or null.
Json attribute_of(const Json& owner, std::string_view key);

}  // namespace vemra::test
