#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "async/one_shot.h"
#include "support/scripted_model/model_call.h"

namespace vemra::test {

// What the scripted model does with one call. Start with one of the functions below and chain the rest:
//   call_tool("a").and_call("b", {{"n", 1}}).saying("Two at once.").thinking("Both are needed.")
class Reply {
 public:
  // What every reply reports. The cached tokens are a part of the input.
  static constexpr uint64_t INPUT_TOKENS = 1000;
  static constexpr uint64_t CACHED_TOKENS = 200;
  static constexpr uint64_t OUTPUT_TOKENS = 50;

  struct Content {
    std::string text;
    std::string reasoning;
    // Their ids are given when the reply is sent.
    std::vector<SeenToolCall> tool_calls;
    bool truncated = false;
  };

  // Neither text nor tool calls.
  Reply() = default;
  // A function of the call is a reply too. It runs on the connection's thread, and may wait.
  template <std::invocable<const ModelCall&> Decide>
  Reply(Decide decide) : decide_(std::move(decide)) {}  // NOLINT(google-explicit-constructor)

  Reply saying(std::string text) const;
  Reply and_call(std::string tool, Json input = Json::object()) const;
  // Reasoning, in the provider's own form. DeepSeek reasons before every tool call even without this.
  Reply thinking(std::string reasoning) const;
  // Ends as the provider ends a reply that reached the token limit.
  Reply truncated() const;
  // Is held back until the test opens `gate`, which must outlive the model.
  Reply after(OneShot<>& gate) const;

 private:
  enum class Delivery { Whole, Stalled, Cut };

  friend class ScriptedModel;
  friend Reply respond_with(Handler handler);
  friend Reply stall_mid_reply();
  friend Reply cut_stream();
  friend Reply call_site_skill(std::string site, std::string tool, Json args);

  Content content_;
  Delivery delivery_ = Delivery::Whole;
  // Sent once the page that the tab went to last has said that it has drawn.
  bool after_drawn_page_ = false;
  std::function<Reply(const ModelCall&)> decide_;
  Handler handler_;
};

Reply say(std::string text);
Reply call_tool(std::string tool, Json input = Json::object());
// Runs a browser tool of a site's skill, as a model does that looks at the page first: once the page that the tab went
// to last has drawn itself, however slow the machine. Where the site's pages do not say when they have drawn, it is
// called a moment after the last step instead.
Reply call_site_skill(std::string site, std::string tool, Json args = Json::object());

// An error in the providers' form: {"error": {"message", "code"}}.
Reply fail_with(int status, std::string message = "scripted failure", std::string code = "");
// Sends nothing until the client gives up.
Reply hang();
// Sends the first part of an answer, and then nothing until the client gives up.
Reply stall_mid_reply();
// OpenAI's stream ends in good order but before "response.completed". Another provider's connection closes mid-body.
Reply cut_stream();
// For anything else, such as a redirect or a page of HTML.
Reply respond_with(Handler handler);

}  // namespace vemra::test
