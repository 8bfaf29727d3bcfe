#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/scripted_model/model_call.h"
#include "support/scripted_model/reply.h"
#include "support/tls_server.h"

namespace vemra::test {

// Plays every model provider, under its real host name and in its own wire format:
//
//   TlsServer server;
//   ScriptedModel model(server);
//   model.script({call_tool("shell", {{"command", "echo hi"}}), say("It printed hi.")});
//   ... run the agent, or start the application ...
//   EXPECT_THAT(model.calls()[1].last_result(), HasSubstr("hi"));
//
// Like the real services, it refuses a wrong key, a tool call without its result, a result without its call, and a
// history that lost reasoning which the provider must get back. A refusal uses up no reply. A call for which no reply
// is left fails the test. It may be scripted and examined from any thread, at any time.
class ScriptedModel {
 public:
  // The key or token that every provider accepts.
  static constexpr std::string_view KEY = "scripted-key-5f2c9a71";

  // Calls `use(provider)`.
  explicit ScriptedModel(TlsServer& server, std::string_view provider = "anthropic");
  ~ScriptedModel();

  // Gives this test and its child processes a credential for the provider, and chooses it through VEMRA_LLM_PROVIDER.
  // Takes a provider's id, or "codex" for OpenAI by the `codex` login. For "vemra" it signs an account in to a cloud
  // service that has only the gateway. With "" it leaves the environment alone.
  void use(std::string_view provider);

  // Adds replies, which are given once each and in order.
  void script(std::vector<Reply> replies);
  // The same, for the one of several concurrent runs that has `marker` in a message of its user. These come first.
  void script_for(std::string marker, std::vector<Reply> replies);
  // Given whenever no other reply is left.
  void otherwise(Reply reply);

  // In order of arrival, refused ones included. Each is recorded before it is answered.
  std::vector<ModelCall> calls() const;
  size_t call_count() const;
  // Waits until the call of that index has arrived.
  ModelCall await_call(size_t index) const;

  // For a fixture of the cloud service to hand over "/v1/llm/…", once it has checked the account's token itself.
  void answer_as_gateway(const Request& request, Response& response);

 private:
  class State;

  std::unique_ptr<State> state_;
  Hosting hosting_;
};

}  // namespace vemra::test
