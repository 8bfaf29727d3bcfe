/*
 * Builds the replies of a script. The chaining methods change a copy and leave the original as it
 * was, so one reply can be the base of several. A reply made from a function keeps that function
 * and settles what to say only when a call arrives.
 */
#include "support/scripted_model/reply.h"

#include <algorithm>
#include <thread>

namespace vemra::test {

Reply Reply::saying(std::string text) const {
  Reply reply = *this;
  reply.content_.text = std::move(text);
  return reply;
}

Reply Reply::and_call(std::string tool, Json input) const {
  Reply reply = *this;
  reply.content_.tool_calls.push_back({.name = std::move(tool), .input = std::move(input)});
  return reply;
}

Reply Reply::thinking(std::string reasoning) const {
  Reply reply = *this;
  reply.content_.reasoning = std::move(reasoning);
  return reply;
}

Reply Reply::truncated() const {
  Reply reply = *this;
  reply.content_.truncated = true;
  return reply;
}

// The result wraps a finished copy. Text or tool calls chained after this would change the wrapper
// and not the reply inside it, so this goes last. The gate is held by reference.
Reply Reply::after(OneShot<>& gate) const {
  return [&gate, reply = *this](const ModelCall&) {
    gate.wait();
    return reply;
  };
}

Reply say(std::string text) {
  return Reply().saying(std::move(text));
}

Reply call_tool(std::string tool, Json input) {
  return Reply().and_call(std::move(tool), std::move(input));
}

Reply call_site_skill(std::string site, std::string tool, Json args) {
  // The fixture sites whose pages tell their server once they have drawn what they loaded with.
  constexpr std::string_view SITES_THAT_SAY_WHEN_DRAWN[] = {"tiktok", "dy", "instagram", "x", "linkedin"};
  // Has to be worked out before `site` is moved into the input below.
  const bool says_when_drawn = std::ranges::count(SITES_THAT_SAY_WHEN_DRAWN, site) > 0;
  Reply reply = call_tool("run_site_browser_tool",
                          {{"site_id", std::move(site)}, {"tool_name", std::move(tool)}, {"args", std::move(args)}});
  if (says_when_drawn) {
    reply.after_drawn_page_ = true;
    return reply;
  }
  // The wait is inside the function so that it starts when the model is called, not when the test
  // writes its script. It holds up the thread that runs the function.
  return Reply([reply = std::move(reply)](const ModelCall&) {
    std::this_thread::sleep_for(700ms);
    return reply;
  });
}

Reply fail_with(int status, std::string message, std::string code) {
  Json body = {{"error", {{"message", std::move(message)}, {"code", std::move(code)}}}};
  return respond_with(
      [status, body = std::move(body)](const Request&, Response& response) { response.send_json(body, status); });
}

Reply hang() {
  return respond_with([](const Request&, Response& response) { response.stall(); });
}

Reply stall_mid_reply() {
  // The text gives the delivery something to send before it stalls.
  Reply reply = say("This answer never ends");
  reply.delivery_ = Reply::Delivery::Stalled;
  return reply;
}

Reply cut_stream() {
  Reply reply = say("This answer is cut off");
  reply.delivery_ = Reply::Delivery::Cut;
  return reply;
}

Reply respond_with(Handler handler) {
  Reply reply;
  reply.handler_ = std::move(handler);
  return reply;
}

}  // namespace vemra::test
