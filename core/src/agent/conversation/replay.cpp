/*
 * Turns the files that earlier runs left on disk back into chat messages. A run that was cut short
 * is replayed step by step, each response followed by the results of its calls. Other runs, and
 * cut-short ones with no usable step, shrink to a single answer. Missing results and answers
 * become placeholder text, so the history keeps its shape.
 */
#include <algorithm>

#include "agent/conversation/conversation.h"
#include "agent/history/content.h"
#include "agent/records/run_dirs.h"
#include "agent/records/run_recorder.h"
#include "util/error.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra {
namespace {

// Every call gets a result, or the provider would refuse the history.
Message recorded_results(const Path& run_dir, uint32_t step, const std::vector<ToolCall>& calls) {
  Message results{.role = MessageRole::User};
  // Calls are numbered from 1 by their place in the response, which together with the step and
  // name leads to the directory of each output. Changing the order of the calls would look in the
  // wrong places.
  uint32_t sequence = 0;
  for (const ToolCall& call : calls) {
    const auto output = read_tool_output(tool_call_dir(run_dir, step, ++sequence, call.name));
    const std::string text =
        output ? tool_result_for_history(*output) : "[This tool call was interrupted before a result was recorded.]";
    results.content.emplace_back(ToolUseResult{call.id, {TextBlock{text}}});
  }
  return results;
}

std::vector<Message> recorded_steps(const Path& run_dir) {
  std::vector<Message> messages;
  // Stops at the first step without a readable response, so a gap at step 3 hides step 4 as well.
  // A skipped empty response does not end the loop.
  for (uint32_t step = 1; const auto response = read_llm_response(llm_response_path(run_dir, step)); ++step) {
    // Providers refuse a turn that holds nothing, or nothing but reasoning.
    if (response->tool_calls.empty() && split_thinking(*response).visible.empty()) continue;
    messages.push_back(assistant_message_for_history(*response));
    if (!response->tool_calls.empty()) messages.push_back(recorded_results(run_dir, step, response->tool_calls));
  }
  return messages;
}

// Empty when there is none.
std::string final_reasoning_content(const Path& run_dir) {
  Path last;
  std::error_code counts_as_empty;
  for (const fs::directory_entry& entry : fs::directory_iterator(run_dir / "llm", counts_as_empty)) {
    // Picks the last path in sort order, not the newest file, so this relies on file names that
    // sort in step order.
    if (entry.path().native().ends_with(".response.json")) last = std::max(last, entry.path());
  }
  const auto response = read_llm_response(last);
  return response ? response->reasoning_content : "";
}

std::string read_report(const Path& run_dir) {
  try {
    return repair_utf8(read_file(run_dir / REPORT_FILE));
  } catch (const SystemError&) {
    return "";
  }
}

Message recorded_answer(const Conversation::Run& run) {
  const std::string text = run.assistant_fallback ? *run.assistant_fallback : read_report(run.run_dir);
  Message answer = Message::assistant(is_blank(text) ? "(no answer was recorded for this run)" : text);
  // The reasoning is placed ahead of the answer's text, in the order in which the model produced
  // them.
  if (std::string reasoning = final_reasoning_content(run.run_dir); !is_blank(reasoning))
    answer.content.insert(answer.content.begin(), ReasoningContent{std::move(reasoning)});
  return answer;
}

}  // namespace

std::vector<Message> Conversation::chat_messages() const {
  std::vector<Message> messages;
  for (const Run& run : runs) {
    std::vector<Message> replies;
    if (is_one_of(run.status, {"cancelled", "interrupted"})) replies = recorded_steps(run.run_dir);
    // A run cancelled before its first usable response has no steps. The single answer ensures
    // that every user message is followed by a reply.
    if (replies.empty()) replies.push_back(recorded_answer(run));

    messages.push_back(Message::user(run.user));
    std::ranges::move(replies, std::back_inserter(messages));
  }
  return messages;
}

}  // namespace vemra
