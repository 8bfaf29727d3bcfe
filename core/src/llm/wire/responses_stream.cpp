/*
 * Turns the whole text of a server-sent event stream into one `LLMResponse`. `parse_responses_sse`
 * feeds each "data: " line to a `StreamReader`, which gathers text deltas, finished items and the
 * usage until `finish` moves them into the response. A failure event throws at once, and a stream
 * without "response.completed" throws at the end, so a partial reply is not returned.
 */
#include "llm/api_errors.h"
#include "llm/wire/common.h"
#include "llm/wire/responses.h"
#include "util/text.h"

namespace vemra {
namespace {

Json parse_event(std::string_view data) {
  try {
    return parse_json(data);
  } catch (const std::exception& failure) {
    throw MalformedReply(failure.what());
  }
}

class StreamReader {
 public:
  void read(const Json& event) {
    const std::string& type = text_at(event, "type");
    if (type == "response.output_text.delta") {
      text_ += text_at(event, "delta");
    } else if (type == "response.output_item.done") {
      read_item(member(event, "item"));
    } else if (type == "response.completed") {
      completed_ = true;
      // Without a "usage" member, `usage_` stays the empty object it began as.
      if (const Json& response = member(event, "response"); response.contains("usage")) usage_ = response["usage"];
    } else if (type == "response.failed" || type == "response.incomplete") {
      throw Error(format_api_error("openai-codex", event));
    }
  }

  LLMResponse finish() && {
    if (!completed_) throw Error(std::string(UNFINISHED_STREAM));
    if (!is_blank(text_)) response_.text_blocks.push_back(std::move(text_));
    // Follows from the calls that `read_item` kept: if the only call lacked an id or a name, the
    // turn counts as ended.
    response_.stop_reason = response_.tool_calls.empty() ? StopReason::EndTurn : StopReason::ToolUse;
    // `emplace` returns the stored object, so the raw usage and the parsed counts come from the
    // same value.
    response_.usage = TokenUsage::from_openai_compatible(response_.provider_usage.emplace(std::move(usage_)));
    response_.reasoning_content = join_reasoning(summaries_);
    return std::move(response_);
  }

 private:
  // A finished message is passed over, since its text has come as deltas.
  void read_item(const Json& item) {
    const std::string& type = text_at(item, "type");
    if (type == "reasoning") {
      for (const Json& summary : array_at(item, "summary")) summaries_.push_back(text_at(summary, "text"));
      response_.reasoning_items.push_back(item);
    } else if (type == "function_call") {
      ToolCall call{.id = text_at(item, "call_id"),
                    .name = text_at(item, "name"),
                    .input = parse_tool_arguments(text_at(item, "arguments"))};
      // A result is matched to its call by id, and the tool is found by name, so a call needs
      // both.
      if (!call.id.empty() && !call.name.empty()) response_.tool_calls.push_back(std::move(call));
    }
  }

  LLMResponse response_;
  std::string text_;
  std::vector<std::string> summaries_;
  Json usage_ = Json::object();
  bool completed_ = false;
};

}  // namespace

LLMResponse parse_responses_sse(std::string_view body) {
  StreamReader reader;
  for (const std::string_view line : split_lines(body)) {
    const auto data = strip_prefix(line, "data: ");
    // "[DONE]" is not JSON, and parsing it would throw `MalformedReply`. Lines without the prefix,
    // such as "event: " and blank ones, carry nothing that is needed here.
    if (data && trim(*data) != "[DONE]") reader.read(parse_event(*data));
  }
  return std::move(reader).finish();
}

}  // namespace vemra
