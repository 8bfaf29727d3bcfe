/*
 * Turns a Responses API request into a ModelCall, and a scripted reply into a stream of
 * server-sent events. The input is a flat list of items, so read decides where one turn ends and
 * the next begins, and read_item adds an item to the current turn. On the way out, write strings
 * together events for reasoning, text and tool calls between an opening and a closing event.
 */
#include "support/scripted_model/wire_formats.h"
#include "util/text.h"

namespace vemra::test {
namespace {

void read_item(const Json& item, SeenMessage& message) {
  const std::string& type = text_at(item, "type");
  if (type == "reasoning") {
    for (const Json& summary : array_at(item, "summary")) message.reasoning.push_back(text_at(summary, "text"));
    // This is where the proof comes back; the summary texts above do not satisfy HistoryRules,
    // which looks for an entry equal to the proof.
    message.reasoning.push_back(text_at(item, "encrypted_content"));
  } else if (type == "function_call") {
    message.tool_calls.push_back({item.at("call_id"), item.at("name"), parse_json(text_at(item, "arguments"))});
  } else if (type == "function_call_output") {
    message.tool_results.push_back({item.at("call_id"), item.at("output")});
  } else {
    for (const Json& part : item.at("content")) {
      if (part.at("type") == "input_image") {
        message.images.push_back(part.at("image_url"));
      } else if (part.at("type") == (message.from_user ? "input_text" : "output_text")) {
        add_line(message.text, text_at(part, "text"));
      } else {
        throw Error("a content part does not suit its role");
      }
    }
  }
}

// A turn is a run of items from one side, up to and including its message.
void read(const Json& body, ModelCall& call) {
  // The answer is an event stream whatever the request says, so a request for anything else is
  // refused.
  if (!is_true_at(body, "stream")) throw Error("stream must be set to true");
  call.system = body.at("instructions");
  call.max_tokens = unsigned_at(body, "max_output_tokens");
  for (const Json& tool : array_at(body, "tools")) call.tools.push_back(tool.at("name"));

  // True at the start, so that the first item opens a turn and back() is not called on an empty
  // list.
  bool turn_ended = true;
  for (const Json& item : body.at("input")) {
    // Calls, results and reasoning have no role. Of these, only the results are from the user's
    // side.
    const bool from_user = text_at(item, "role") == "user" || text_at(item, "type") == "function_call_output";
    // A user message, reasoning, a call, its output and another user message make three turns. The
    // first message ends its turn; reasoning and call share the second; the output changes sides
    // and opens the third, which the last message joins and ends.
    if (turn_ended || call.messages.back().from_user != from_user) call.messages.push_back({.from_user = from_user});
    read_item(item, call.messages.back());
    turn_ended = item.contains("role");
  }
}

// The type stands both in the event line and in the data. The empty line ends the event.
std::string event(std::string_view type, Json data) {
  data["type"] = type;
  return fmt::format("event: {}\ndata: {}\n\n", type, to_json_text(data));
}

std::string item_done(Json item) {
  return event("response.output_item.done", {{"item", std::move(item)}});
}

// The text goes out in two deltas and then once more whole in the finished item. For "Hello" the
// first delta is asked to hold 5 / 2 = 2 bytes. The second starts where the first really ended, so
// together they give the full text.
std::string text_events(std::string_view text) {
  const std::string_view start = first_bytes(text, text.size() / 2);
  return event("response.output_text.delta", {{"delta", start}}) +
         event("response.output_text.delta", {{"delta", text.substr(start.size())}}) +
         item_done({{"type", "message"}, {"content", Json::array({{{"type", "output_text"}, {"text", text}}})}});
}

// A truncated reply ends with another event, which carries no usage.
std::string last_event(bool truncated) {
  if (truncated) {
    return event("response.incomplete",
                 {{"response", {{"error", nullptr}, {"incomplete_details", {{"reason", "max_output_tokens"}}}}}});
  }
  const Json usage = {{"input_tokens", Reply::INPUT_TOKENS},
                      {"input_tokens_details", {{"cached_tokens", Reply::CACHED_TOKENS}}},
                      {"output_tokens", Reply::OUTPUT_TOKENS}};
  return event("response.completed", {{"response", {{"usage", usage}}}});
}

std::string write(const Reply::Content& content, const std::string& proof) {
  std::string stream = event("response.created", Json::object());
  if (!content.reasoning.empty()) {
    stream += item_done({{"type", "reasoning"},
                         {"summary", Json::array({{{"type", "summary_text"}, {"text", content.reasoning}}})},
                         {"encrypted_content", proof}});
  }
  if (!content.text.empty()) stream += text_events(content.text);
  for (const SeenToolCall& call : content.tool_calls) {
    stream += item_done({{"type", "function_call"},
                         {"call_id", call.id},
                         {"name", call.name},
                         {"arguments", to_json_text(call.input)}});
  }
  return stream + last_event(content.truncated);
}

}  // namespace

const WireFormat RESPONSES = {.read = read, .write = write, .is_event_stream = true};

}  // namespace vemra::test
