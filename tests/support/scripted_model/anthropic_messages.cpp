/*
 * Turns a Messages API request into a ModelCall, and a scripted reply into a Messages API answer.
 * Going through the messages, read takes the text with text_of and then hands the blocks to
 * read_block, which sorts the other kinds into the SeenMessage. Input that the format does not
 * allow ends in an exception rather than in a partly filled call.
 */
#include "support/scripted_model/wire_formats.h"

namespace vemra::test {
namespace {

// Content comes as a plain string or as an array of blocks. A string is taken whole by the first
// line, and the loop then finds no "text" member in it. The blocks "a" and "b" give "a\nb". Blocks
// without a "text" member, such as tool results, add nothing.
std::string text_of(const Json& content) {
  std::string text = as_string(content).value_or("");
  for (const Json& block : content) {
    if (block.contains("text")) add_line(text, text_at(block, "text"));
  }
  return text;
}

void read_block(const Json& block, SeenMessage& message) {
  const std::string& type = text_at(block, "type");
  if (type == "image") {
    const Json& source = block.at("source");
    message.images.push_back(fmt::format("data:{};base64,{}", text_at(source, "media_type"), text_at(source, "data")));
  } else if (type == "thinking") {
    message.reasoning.push_back(text_at(block, "thinking"));
    // The signature is an entry of its own because HistoryRules compares whole entries with the
    // proof it issued, and in this format the proof goes out as the signature.
    message.reasoning.push_back(text_at(block, "signature"));
  } else if (type == "tool_use") {
    message.tool_calls.push_back({block.at("id"), block.at("name"), block.at("input")});
  } else if (type == "tool_result") {
    message.tool_results.push_back({block.at("tool_use_id"), text_of(block.at("content"))});
  } else if (type != "text" || text_at(block, "text").empty()) {
    // The text itself is not stored here, since text_of has already put it into the message.
    throw Error("a content block is empty or of an unknown type");
  }
}

void read(const Json& body, ModelCall& call) {
  call.system = text_of(member(body, "system"));
  // Required in this format: at() throws if it is missing.
  call.max_tokens = body.at("max_tokens").get<uint64_t>();
  for (const Json& tool : array_at(body, "tools")) call.tools.push_back(tool.at("name"));
  for (const Json& wire : body.at("messages")) {
    const Json& content = wire.at("content");
    if (content.empty()) throw Error("all messages must have non-empty content");
    SeenMessage message{.from_user = wire.at("role") == "user", .text = text_of(content)};
    for (const Json& block : array_at(wire, "content")) read_block(block, message);
    call.messages.push_back(std::move(message));
  }
}

std::string write(const Reply::Content& content, const std::string& proof) {
  Json blocks = Json::array();
  if (!content.reasoning.empty())
    blocks.push_back({{"type", "thinking"}, {"thinking", content.reasoning}, {"signature", proof}});
  if (!content.text.empty()) blocks.push_back({{"type", "text"}, {"text", content.text}});
  for (const SeenToolCall& call : content.tool_calls)
    blocks.push_back({{"type", "tool_use"}, {"id", call.id}, {"name", call.name}, {"input", call.input}});

  const char* finished = content.tool_calls.empty() ? "end_turn" : "tool_use";
  // A truncated reply reports "max_tokens" even if it holds tool calls. Here input_tokens leaves
  // out what came from the cache: 1000 - 200 = 800, reported beside the cached 200.
  return to_json_text(Json{{"type", "message"},
                           {"role", "assistant"},
                           {"content", std::move(blocks)},
                           {"stop_reason", content.truncated ? "max_tokens" : finished},
                           {"usage",
                            {{"input_tokens", Reply::INPUT_TOKENS - Reply::CACHED_TOKENS},
                             {"cache_read_input_tokens", Reply::CACHED_TOKENS},
                             {"output_tokens", Reply::OUTPUT_TOKENS}}}});
}

}  // namespace

const WireFormat ANTHROPIC_MESSAGES = {.read = read, .write = write};

}  // namespace vemra::test
