/*
 * Gives an ending to a run that stopped without an answer, by asking the model for a summary while
 * offering it no tools. Each attempt adds a prompt to the history, sends it and settles the reply.
 * A refused first reply yields the prompt for a second attempt; an accepted text, a fallback or a
 * failure yields none, and that ends the loop. Replies are recorded as hidden and become visible
 * only once they have been judged.
 */
#include "agent/deliverables/claims.h"
#include "agent/deliverables/phrases.h"
#include "agent/deliverables/verdict.h"
#include "agent/history/content.h"
#include "agent/loop/run.h"
#include "agent/prompt/texts.h"
#include "agent/records/run_state.h"
#include "util/log.h"
#include "util/text.h"

namespace vemra {
namespace {

// Shared by both kinds of refusal: a first reply that is incomplete leaves just one more try, even
// if the second is refused for its claims. The failure message says "two attempts" in words and
// has to change along with this.
constexpr uint32_t ATTEMPTS = 2;

// The prompt for one more attempt, or empty when the run has its ending.
using NextPrompt = std::optional<std::string>;

struct Attempt {
  // Counted from 1.
  uint32_t count;
  // That of its model request.
  uint32_t number;
  LLMResponse response;
  // Members are initialized in the order of their declaration, so `response` must stay above
  // `texts`, and `texts` above `summary`. Callers give only the first three.
  std::vector<std::string> texts = split_thinking(response).visible;
  std::string summary = join(texts, "\n\n");
};

std::string first_prompt(const AgentRun& run) {
  if (const auto& reason = run.outcome.degraded_reason) {
    log_info("degraded execution; forcing partial summary step={} reason={}", run.outcome.steps, *reason);
    return prompt_text("degraded_summary", *reason);
  }
  // A summary is forced only without an answer or an error, so a run that has no degraded reason
  // either must have used up its steps.
  log_info("reached max_steps, forcing final summary step={}", run.outcome.steps);
  return prompt_text("budget_summary", run.options.max_steps);
}

// A model that is offered no tools sometimes writes a call out as text.
bool contains_pseudo_tool_call(std::string_view text) {
  // The patterns are in lower case because the text is lowered first. They leave out the closing
  // bracket, since attributes may follow, and the "&lt;" forms find a call whose bracket was
  // escaped. Text that merely quotes such a tag is counted as a call too.
  return contains_any(to_ascii_lower(text), {"<tool_calls", "<function_calls", "<invoke",
                                             "<function name=", "&lt;tool_calls", "&lt;function_calls", "&lt;invoke"});
}

bool is_complete(const Attempt& attempt) {
  return attempt.response.stop_reason != StopReason::MaxTokens && !attempt.texts.empty() &&
         attempt.response.tool_calls.empty() && !contains_pseudo_tool_call(attempt.summary);
}

ForcedSummaryDisposition judge(const AgentRun& run, const Attempt& attempt) {
  // Only a run that has the publishing tool can have its summary refused or marked partial here;
  // without it, a complete text is accepted as it is.
  if (!find_tool(run.tools, PUBLISH_ARTIFACT_TOOL)) return ForcedSummaryDisposition::Accept;
  // A degraded run is partial already, for a better reason than a missing file.
  return forced_summary_disposition(run.outcome.degraded_reason ? "" : run.task, attempt.summary,
                                    run.context.run_state().artifact_records());
}

NextPrompt refuse_incomplete(AgentRun& run, const Attempt& attempt) {
  const std::string_view stop_reason = to_string(attempt.response.stop_reason);
  log_warning("forced summary was incomplete step={} summary_attempt={} stop_reason={} visible_blocks={} tool_calls={}",
              attempt.number, attempt.count, stop_reason, attempt.texts.size(), attempt.response.tool_calls.size());
  if (attempt.count < ATTEMPTS) return prompt_text("incomplete_summary_retry");

  run.fail(fmt::format("forced summary did not produce complete visible text after two attempts (stop reason: {})",
                       stop_reason),
           attempt.number);
  return std::nullopt;
}

NextPrompt refuse_claim(AgentRun& run, const Attempt& attempt) {
  log_warning("forced summary did not finish the task step={}", attempt.number);
  if (attempt.count < ATTEMPTS) return prompt_text("artifact_claim_retry");

  const std::string fallback = artifact_claim_free_fallback(run.task, attempt.summary);
  // The record is changed as well, so that it holds the text that is shown below and not the
  // refused claim.
  run.recorder.replace_llm_response_with_visible_text(attempt.number, fallback);
  log_warning("replaced an unverified artifact claim with a partial result step={}", attempt.number);
  run.outcome.degraded_reason = in_language_of(
      run.task,
      "The requested deliverable was not verified and published; the evidence-based partial result is preserved below.",
      "请求的交付文件未经过验证并成功发布；已保留下方基于现有数据的部分结果。");
  run.show({fallback}, attempt.number);
  return std::nullopt;
}

void mark_partial(AgentRun& run, const Attempt& attempt) {
  run.outcome.degraded_reason =
      in_language_of(run.task,
                     "The task reached its execution limit before the requested deliverable was verified and "
                     "published; the completed partial result is preserved below.",
                     "任务已达到最大执行步数；请求的交付文件尚未经过验证并成功发布，以下保留已完成的部分结果。");
  log_warning("forced summary preserved as a partial result step={} reason={}", attempt.number,
              *run.outcome.degraded_reason);
}

NextPrompt settle(AgentRun& run, const Attempt& attempt) {
  if (!is_complete(attempt)) return refuse_incomplete(run, attempt);
  const ForcedSummaryDisposition disposition = judge(run, attempt);
  if (disposition == ForcedSummaryDisposition::Reject) return refuse_claim(run, attempt);

  // A partial result is shown in the model's own words too; only the reason is added to the
  // outcome.
  run.recorder.mark_llm_response_visible(attempt.number);
  if (disposition == ForcedSummaryDisposition::Partial) mark_partial(run, attempt);
  run.show(attempt.texts, attempt.number);
  return std::nullopt;
}

NextPrompt attempt_summary(AgentRun& run, std::string prompt, uint32_t count) {
  // A refused reply is not added to the history, so a second attempt adds its prompt without the
  // text that was turned down.
  run.history.add(Message::user(std::move(prompt)));
  run.compact_history();

  // `outcome.steps` is not raised, so after 30 steps the attempts are numbered 31 and 32 while the
  // outcome still says 30.
  const uint32_t number = run.outcome.steps + count;
  // Hidden until it has been judged.
  auto response = ask_model(run, number, {}, [](const LLMResponse&) { return false; });
  if (response) return settle(run, {count, number, std::move(*response)});
  log_warning("forced summary error step={} error={}", number, *run.outcome.error);
  return std::nullopt;
}

}  // namespace

void force_summary(AgentRun& run) {
  NextPrompt prompt = first_prompt(run);
  // Both refusals return no prompt once `count` reaches ATTEMPTS, which bounds this loop. A model
  // error ends it at once.
  for (uint32_t count = 1; prompt; ++count) prompt = attempt_summary(run, std::move(*prompt), count);
}

}  // namespace vemra
