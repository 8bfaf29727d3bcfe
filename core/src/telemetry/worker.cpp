/*
 * Works through a queue of usage events and staged traces on one loop, between timed sends. Each
 * event is appended to a local file and, if there is an endpoint, gathered for a batch that goes
 * out when it is full or its deadline passes. Traces are uploaded as they arrive, and those still
 * in the folder are retried in periodic passes. Cancellation leaves the loop by an exception, and
 * what is left is then dealt with within a time limit.
 */
#include "telemetry/worker.h"

#include <algorithm>

#include "async/cancellation.h"
#include "net/http.h"
#include "telemetry/switches.h"
#include "util/json_file.h"
#include "util/log.h"
#include "util/time.h"

namespace vemra {
namespace {

constexpr size_t BATCH_SIZE = 25;
constexpr size_t TRACES_PER_PASS = 5;
constexpr Duration FLUSH_PERIOD = 5s;
constexpr Duration TRACE_PASS_PERIOD = 30s;
constexpr Duration WIND_DOWN_LIMIT = 1800ms;

// An offline machine is no news to its user, so a failure is only for those who debug.
void absorb_failure(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& failure) {
    log_debug("telemetry: {}", failure.what());
  }
}

// A refusal by the server gives false, while an exception is left for absorb_failure to log.
bool post(const std::string& url, Json body) {
  HttpRequest request{.method = "POST", .url = url, .timeout = 30s};
  request.json.emplace(std::move(body));
  return http_send(request).is_success();
}

std::vector<Path> staged_traces(const Path& folder) {
  std::vector<Path> traces;
  std::error_code none_yet;
  // With the error code, a folder that does not exist yet gives an empty list and no exception.
  for (const auto& entry : fs::directory_iterator(folder, none_yet)) {
    if (entry.path().extension() == ".json") traces.push_back(entry.path());
  }
  // retry_pending_traces searches this list by halves, so it must be sorted.
  std::ranges::sort(traces);
  return traces;
}

}  // namespace

void TelemetryWorker::run() {
  // The loop has no exit but an exception, so the winding down hangs on leaving the scope.
  const ScopeExit last_words([this] { try_within(WIND_DOWN_LIMIT, [this] { wind_down(); }); });
  while (true) {
    throw_if_cancelled();
    if (remote_events_.size() >= BATCH_SIZE || Clock::now() >= next_flush_) flush_remote();
    if (Clock::now() >= next_trace_pass_) absorb_failure([this] { retry_pending_traces(); });
    take_next_item();
  }
}

void TelemetryWorker::take_next_item() {
  std::optional<QueuedItem> item;
  // Waits no longer than the nearer deadline. With no item by then, the loop goes round and does
  // what has fallen due.
  try_within(std::min(next_flush_, next_trace_pass_) - Clock::now(), [&] { item = queue_.receive(); });
  if (!item) return;
  if (auto* event = std::get_if<UsageEvent>(&*item)) return record(std::move(*event));
  upload_pending_trace(std::get<Path>(*item));
}

// Staged traces wait for the next start.
void TelemetryWorker::wind_down() {
  // Rows are written before anything is sent, so a slow network can't use up their time. Paths are
  // taken off the queue and passed over, as their files stay in the folder.
  while (auto item = queue_.try_receive()) {
    if (auto* event = std::get_if<UsageEvent>(&*item)) record(std::move(*event));
  }
  while (!remote_events_.empty()) flush_remote();
}

void TelemetryWorker::record(UsageEvent event) {
  const int64_t time = unix_millis();
  const Json identity = {{"event", event.name}, {"install_id", config_.origin.install_id}};
  Json properties = enrich_properties(std::move(event.properties), config_.origin, time);

  Json row = {{"created_at_ms", time}, {"properties", properties}};
  row.update(identity);
  absorb_failure([&] { append_to_file(config_.events_path, to_json_text(row) + '\n'); });

  if (!events_endpoint()) return;
  properties.erase("created_at_ms");
  // Applied last, so the event's name and install id win over properties with the same keys.
  properties.update(identity);
  remote_events_.push_back(std::move(properties));
  // Keeps the earlier deadline, or a steady trickle of events would put the flush off for ever.
  next_flush_ = std::min(next_flush_, deadline_after(FLUSH_PERIOD));
}

// A batch is tried once, whatever becomes of it.
void TelemetryWorker::flush_remote() {
  const auto end = remote_events_.begin() + std::min(remote_events_.size(), BATCH_SIZE);
  Json::array_t batch(std::move_iterator(remote_events_.begin()), std::move_iterator{end});
  // The batch leaves the list before it is sent, so wind_down's loop ends even when every request
  // fails.
  remote_events_.erase(remote_events_.begin(), end);
  next_flush_ = NEVER;
  absorb_failure([&] { post(events_endpoint().value(), {{"events", std::move(batch)}}); });
}

void TelemetryWorker::retry_pending_traces() {
  next_trace_pass_ = traces_endpoint() ? deadline_after(TRACE_PASS_PERIOD) : NEVER;
  std::vector<Path> traces = staged_traces(config_.pending_traces_dir);
  // Starts after the last trace tried and wraps round. With files a to g, one pass takes a to e
  // and the next f, g, a, b, c.
  std::ranges::rotate(traces, std::ranges::upper_bound(traces, last_retried_));
  traces.resize(std::min(traces.size(), TRACES_PER_PASS));
  for (const Path& trace : traces) upload_pending_trace(last_retried_ = trace);
}

void TelemetryWorker::upload_pending_trace(const Path& staged) const {
  const auto endpoint = traces_endpoint();
  if (!endpoint) return;
  absorb_failure([&] {
    require_private_traces_endpoint(*endpoint);
    Json trace = read_json_file(staged);
    enrich_trace_resource(trace, config_.origin);
    // The file goes only after a success, so a failed upload is tried again in a later pass.
    if (post(*endpoint, std::move(trace))) fs::remove(staged);
  });
}

}  // namespace vemra
