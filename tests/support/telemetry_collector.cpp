/*
 * Answers for a telemetry service on the test server and reads back what was posted to it. The
 * queries parse the recorded requests anew on each call, and the free functions read the local log
 * and unwrap the JSON of a trace.
 */
#include "support/telemetry_collector.h"

#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {

// The handler reads status_, which is declared before hosting_ and so is set before the handler
// can run.
TelemetryCollector::TelemetryCollector(TlsServer& server)
    : hosting_(server, {"telemetry.example.test"}, [this](const Request&, Response& response) {
        const int status = status_;
        status == NEVER_ANSWERS ? response.stall() : response.send(status);
      }) {
  set_env("VEMRA_TELEMETRY_BASE_URL", "https://telemetry.example.test");
}

std::vector<Json> TelemetryCollector::events(std::string_view name) const {
  std::vector<Json> found;
  for (const Request& request : requests()) {
    if (request.path != "/v1/events") continue;
    const Json batch = request.json();
    for (const Json& event : array_at(batch, "events")) {
      if (text_at(event, "event") == name) found.push_back(event);
    }
  }
  return found;
}

std::vector<Json> TelemetryCollector::traces() const {
  std::vector<Json> found;
  for (const Request& request : requests()) {
    if (request.path == "/v1/traces") found.push_back(request.json());
  }
  return found;
}

std::vector<Json> logged_events() {
  const std::string log = read_file_if_exists(home() / ".vemra/app/telemetry/events.jsonl").value_or("");
  std::vector<Json> rows;
  for (const std::string_view line : split_lines(log)) rows.push_back(parse_json(line));
  return rows;
}

Json spans_of(const Json& trace) {
  // Covers the first scope of the first resource; at() throws if either is absent.
  return trace.at("resourceSpans").at(0).at("scopeSpans").at(0).at("spans");
}

Json attribute_of(const Json& owner, std::string_view key) {
  for (const Json& attribute : array_at(owner, "attributes")) {
    // The value is an object keyed by its type, so front() drops the key: {"stringValue": "x"}
    // gives "x".
    if (text_at(attribute, "key") == key) return attribute.at("value").front();
  }
  return nullptr;
}

}  // namespace vemra::test
