/*
 * Sends one request to the model and records how it went. The request is recorded before it is
 * sent; afterwards the reply or the error goes to both the recorder and the trace. Transient
 * errors are retried in between, and a final failure marks the run as failed and gives an empty
 * result instead of an exception.
 */
#include <array>

#include "agent/loop/run.h"
#include "async/sleep.h"
#include "llm/api_errors.h"
#include "util/log.h"

namespace vemra {
namespace {

constexpr std::array RETRY_PAUSES = {2s, 6s};

LLMResponse send_with_retry(const Backend& backend, const Json& payload, uint32_t step) {
  for (size_t retries = 0;; ++retries) {
    try {
      return backend.send_payload(payload);
    } catch (const std::exception& failure) {
      // With two pauses there are at most three sends, the later ones after waits of 2 and 6
      // seconds. The third failure is passed on, as is one that is not transient.
      if (retries == RETRY_PAUSES.size() || !is_transient_api_error(failure)) throw;
      log_warning("transient LLM error; retrying step={} attempt={} delay_secs={} error={}", step, retries + 1,
                  RETRY_PAUSES[retries].count(), failure.what());
    }
    sleep_for(RETRY_PAUSES[retries]);
  }
}

}  // namespace

std::optional<LLMResponse> ask_model(AgentRun& run, uint32_t number, std::span<const ToolSchema> tools,
                                     VisibilityRule is_visible) {
  const Json payload =
      run.backend.request_payload({run.system_prompt, run.history.messages(), tools, run.options.max_tokens});
  run.recorder.record_llm_request(number, payload);

  const Instant started = Clock::now();
  // Called once the request is over, so the duration includes retries and their pauses. It must
  // run before the history is marked as traced, since it takes the messages from the old mark
  // onwards.
  const auto traced_call = [&] {
    return TracedModelCall{number, Clock::now() - started, run.system_prompt,
                           std::span(run.history.messages()).subspan(run.trace_mark)};
  };
  LLMResponse response;
  try {
    response = send_with_retry(run.backend, payload, number);
  } catch (const std::exception& failure) {
    run.recorder.record_llm_error(number, failure.what(), millis_since(started));
    run.trace.record_llm_error(traced_call(), failure.what());
    run.fail(failure.what(), number);
    return std::nullopt;
  }
  run.recorder.record_llm_response(number, response, millis_since(started), is_visible(response));
  run.trace.record_llm(traced_call(), response);
  run.mark_history_traced();
  return response;
}

}  // namespace vemra
