/*
 * Runs the model backends against a local TLS server on which ScriptedModel plays the provider. A
 * test queues replies with script() or sets a standing one with otherwise(), sends through ask()
 * or a backend of its own, and then inspects the answer and the recorded calls. EachService
 * repeats the common behaviour for every listed service, while Backends starts without a provider
 * and picks one with use(). Replies have to be set before the request that is meant to receive
 * them.
 */
#include "async/parallel.h"
#include "llm/api_errors.h"
#include "llm/create_backend.h"
#include "support/expectations.h"
#include "support/scripted_model.h"
#include "support/temporary_home.h"

namespace vemra::test {
namespace {

const std::vector<Message> QUESTION = {Message::user("question")};

// A new provider is created on each call, so a change to the environment or the chosen service
// takes effect at the next ask(). Connections may still outlive the call, which the retry test
// below depends on.
LLMResponse ask(const std::vector<Message>& history = QUESTION) {
  return create_llm_provider_for_task()->send({.messages = history, .max_tokens = 100});
}

// The default values describe a success, so a test that expects a failure also notices when none
// came.
struct Failure {
  std::string text = "(no error)";
  bool transient = false;
};

Failure failure_of(const std::vector<Message>& history = QUESTION) {
  try {
    ask(history);
    return {};
  } catch (const std::exception& failure) {
    // The exception is classified while it is being handled, with its type and cause still
    // available, and not later from the copied text.
    return {failure.what(), is_transient_api_error(failure)};
  }
}

// The question, the model's tool call with its reasoning in every form that it came in, and the result.
std::vector<Message> history_after(const LLMResponse& response) {
  // Reasoning goes before the tool call, as the model produced it. Services differ in which of the
  // three forms they fill, and the loops add nothing for an empty one.
  Message turn{MessageRole::Assistant, {ReasoningContent{response.reasoning_content}}};
  for (const ThinkingBlock& block : response.thinking_blocks) turn.content.emplace_back(block);
  for (const Json& item : response.reasoning_items) turn.content.emplace_back(ReasoningItem{item});
  // Throws when the response holds no tool call, so the reply has to be scripted with call_tool().
  const ToolCall& call = response.tool_calls.at(0);
  turn.content.emplace_back(call);
  // The result carries the call's id, which is what ties the two together for the service.
  return {QUESTION[0], turn, {MessageRole::User, {ToolUseResult{call.id, {TextBlock{"found"}}}}}};
}

struct Service {
  // Selects the scripted service and is also the provider name expected in the recorded calls.
  std::string name;
  std::string label;
  // Empty when the model has no price.
  std::string currency;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; otherwise
// a failing test would show the raw bytes of the struct.
void PrintTo(const Service& service, std::ostream* out) {
  *out << service.name;
}

class EachService : public testing::TestWithParam<Service> {
 protected:
  // Declared before model_, which is constructed with it and so has to be destroyed first.
  TlsServer server_;
  ScriptedModel model_{server_, GetParam().name};
};

INSTANTIATE_TEST_SUITE_P(
    Backend, EachService,
    testing::Values(Service{"vemra", "vemra:managed"}, Service{"anthropic", "anthropic:claude-sonnet-5", "USD"},
                    Service{"openai", "openai:gpt-5.6-terra", "USD"}, Service{"codex", "openai:gpt-5.6-terra"},
                    Service{"kimi", "kimi:kimi-k2.6", "USD"}, Service{"qwen", "qwen:qwen3.7-max", "CNY"},
                    Service{"qwen-intl", "qwen-intl:qwen3.7-max", "CNY"},
                    Service{"doubao", "doubao:doubao-seed-2-1-turbo-260628", "CNY"},
                    Service{"deepseek", "deepseek:deepseek-v4-pro", "USD"},
                    Service{"openrouter", "openrouter:openai/gpt-6-luna"}));

TEST_P(EachService, GivesTheRetryOfABusyReplyAFreshConnection) {
  // As a host whose idle connections time out closes them, without having said so.
  model_.script({respond_with([](const Request&, Response& response) {
                   response.send(503, R"({"error": {"message": "busy"}})", "application/json");
                   response.close_after_answer();
                 }),
                 say("at last")});
  EXPECT_THAT(failure_of().text, HasSubstr("status=503 | message=busy"));
  // Leaves time for the close to reach the client. If the dead connection were then taken up
  // again, the second request would fail instead of getting "at last".
  std::this_thread::sleep_for(100ms);
  EXPECT_THAT(ask().text_blocks, ElementsAre("at last"));
}

TEST_P(EachService, CallsAToolAndAnswersOverOneConnection) {
  model_.script({call_tool("find", {{"q", "猫"}}).thinking("Search first."), say("答案 is here")});
  // The task id is padded on purpose: the header checked at the end of the test has to be "42"
  // without the spaces.
  const SharedBackend backend = create_llm_provider_for_task({}, " 42 ");
  const ToolSchema tools[] = {{"find", "Finds.", {{"type", "object"}}}};
  EXPECT_EQ(backend->label(), GetParam().label);

  const LLMResponse first = backend->send({"system", QUESTION, tools, 8192});
  EXPECT_EQ(first.stop_reason, StopReason::ToolUse);
  EXPECT_EQ(first.reasoning_content, "Search first.");
  EXPECT_EQ(first.tool_calls.at(0).input, Json({{"q", "猫"}}));

  // Building and sending are done as separate steps so that the body which arrives can be compared
  // with the payload.
  const Json payload = backend->request_payload({"system", history_after(first), tools, 8192});
  const LLMResponse second = backend->send_payload(payload);
  EXPECT_THAT(second.text_blocks, ElementsAre("答案 is here"));
  EXPECT_EQ(second.stop_reason, StopReason::EndTurn);
  EXPECT_EQ(second.usage.input_tokens, Reply::INPUT_TOKENS);
  EXPECT_EQ(second.usage.cache_read_input_tokens, Reply::CACHED_TOKENS);
  // A missing cost is read as an empty currency, which is what Service holds for a model without a
  // price.
  EXPECT_EQ(second.usage.cost.value_or(UsageCost()).currency, GetParam().currency);

  const ModelCall call = model_.calls().at(1);
  EXPECT_EQ(call.provider, GetParam().name);
  EXPECT_EQ(call.http.json(), payload);
  EXPECT_EQ(call.last_result(), "found");
  // Equal connection numbers show that the second request reused the first one's connection.
  EXPECT_EQ(call.http.connection, model_.calls()[0].http.connection);
  // The task id is sent only to chat completion endpoints; header() gives an empty string for the
  // others.
  EXPECT_EQ(call.http.header("x-vemra-task-id"), call.http.path.ends_with("/chat/completions") ? "42" : "");
}

TEST_P(EachService, RefusesAHistoryThatLostAResultOrItsReasoning) {
  model_.script({call_tool("find").thinking("Search first.")});
  model_.otherwise(say("accepted"));
  std::vector<Message> history = history_after(ask());

  // Here the assistant's tool call is followed by a plain message and its result is missing.
  EXPECT_THAT(failure_of({history[0], history[1], Message::user("and?")}).text, HasSubstr("status=400"));
  // Strips the reasoning in all its forms from the assistant turn and keeps the call, so that call
  // and result still match. OpenRouter is the one service here that accepts such a history.
  std::erase_if(history[1].content, [](const Block& block) { return !std::holds_alternative<ToolCall>(block); });
  EXPECT_THAT(failure_of(history).text, HasSubstr(GetParam().name == "openrouter" ? "(no error)" : "reasoning"));
}

class Backends : public testing::Test {
 protected:
  TlsServer server_;
  ScriptedModel model_{server_, ""};
};

TEST_F(Backends, SayHowToSupplyAMissingCredential) {
  set_env("VEMRA_CLOUD_BASE_URL", "https://cloud.example.test");
  const std::pair<std::string, std::string> cases[] = {
      {"vemra", "sign in to use Vemra Agent"},
      {"anthropic",
       "no Anthropic API key found. Set ANTHROPIC_API_KEY or add anthropic.api_key to ~/.vemra/auth.json."},
      {"openai", "no OpenAI credential found."},
      {"kimi", "no Kimi API key found. Set KIMI_API_KEY or MOONSHOT_API_KEY or add kimi.api_key to"},
  };
  for (const auto& row : cases)
    EXPECT_THAT(error_of([&] { create_llm_provider_for_task({.provider = row.first}); }), StartsWith(row.second));
}

TEST_F(Backends, TellFailuresWorthAnotherTryFromTheOthers) {
  const Reply html = respond_with([](const Request&, Response& response) { response.send_html("<html>"); });
  // Starts a response and drops the connection in the middle of the body. After status 200 that is
  // a broken stream and worth another try; after 403 the status still decides, and it is not.
  const auto broken_off = [](int status) {
    return respond_with([status](const Request&, Response& response) {
      response.begin(status, "text/plain");
      response.write("data: {");
      response.cut_off();
    });
  };
  const struct {
    std::string_view provider;
    Reply reply;
    std::string text;
    bool transient;
  } cases[] = {
      {"openai", fail_with(503, "busy"), "openai API error | status=503 | message=busy", true},
      {"openai", fail_with(429, "empty", "insufficient_quota"), "code=insufficient_quota", false},
      {"openai", cut_stream(), "stream ended without response.completed", true},
      {"openai", broken_off(200), "stream ended without response.completed", true},
      {"openai", say("half").truncated(), "max_output_tokens", false},
      {"codex", fail_with(401, "old"), "openai-codex API error | status=401 | message=old\nHint: run `codex", false},
      {"anthropic", fail_with(529), "anthropic API error | status=529", true},
      {"anthropic", cut_stream(), "error sending request for url", true},
      {"qwen-intl", html, "error decoding response body: ", false},
      {"qwen-intl", broken_off(403), "qwen-intl API error | status=403 | empty response body", false},
  };
  for (const auto& [provider, reply, text, transient] : cases) {
    model_.use(provider);
    model_.script({reply});
    const Failure failure = failure_of();
    EXPECT_THAT(failure.text, HasSubstr(text));
    EXPECT_EQ(failure.transient, transient) << failure.text;
  }
  // One request for each case shows that send() reports a failure at once and leaves repeating to
  // its caller.
  EXPECT_EQ(model_.call_count(), std::size(cases));
}

TEST_F(Backends, ReportAReplyCutByTheTokenLimit) {
  // These two services return the cut answer with a stop reason, whereas the table above expects
  // openai to fail on the same reply.
  model_.otherwise(say("half").truncated());
  for (const char* provider : {"anthropic", "kimi"}) {
    model_.use(provider);
    EXPECT_EQ(ask().stop_reason, StopReason::MaxTokens) << provider;
  }
}

TEST_F(Backends, ReportAWrongKeyAndNeverRepeatOne) {
  model_.use("openai");
  // The service echoes the key in its message, as some do, and the reported text must have it
  // blanked out.
  model_.script({fail_with(401, fmt::format("bad key {}", ScriptedModel::KEY))});
  EXPECT_EQ(failure_of().text, "openai API error | status=401 | message=bad key [redacted]");
  // The script is used up by now, so this refusal comes from the scripted service noticing a key
  // other than its own.
  set_env("OPENAI_API_KEY", "another-key");
  EXPECT_THAT(failure_of().text, EndsWith("code=invalid_api_key"));
}

TEST_F(Backends, NeitherSendNorRetryAKeyThatIsNoHeaderValue) {
  model_.use("anthropic");
  // A line break cannot stand in a header value. The request has to fail before anything is sent,
  // and a retry would not help.
  set_env("ANTHROPIC_API_KEY", "first-half\nsecond-half");
  const Failure failure = failure_of();
  EXPECT_THAT(failure.text, EndsWith("invalid value of header x-api-key"));
  EXPECT_FALSE(failure.transient);
  EXPECT_EQ(model_.call_count(), 0);
}

TEST_F(Backends, CarryNoCredentialToAnotherHost) {
  server_.serve("elsewhere.test", [](const Request&, Response& response) { response.send(404); });
  // Status 307 makes the client repeat the same request at the new address. The 404 shows that the
  // redirect was followed, so the missing headers were dropped on the way and not merely never
  // sent.
  model_.otherwise(
      respond_with([](const Request&, Response& response) { response.redirect("https://elsewhere.test/", 307); }));
  for (const char* provider : {"anthropic", "codex", "kimi"}) {
    model_.use(provider);
    EXPECT_THAT(failure_of().text, HasSubstr("status=404"));
    const Request request = server_.requests("elsewhere.test").back();
    for (const char* header : {"x-api-key", "authorization", "chatgpt-account-id"})
      EXPECT_EQ(request.header(header), "") << provider;
  }
}

TEST_F(Backends, CanBeCancelledWhileWaitingAndInMidStream) {
  model_.use("openai");
  for (const Reply& reply : {hang(), stall_mid_reply()}) {
    // Set as the standing reply, so it also holds for a request sent again.
    model_.otherwise(reply);
    expect_interruptible([] { ask(); });
  }
}

TEST_F(Backends, GiveUpOnASilentProviderAfterFiveMinutes) {
  model_.use("anthropic");
  model_.script({say("connected"), hang()});
  ask();
  // The clock is sped up only after the first exchange, so that just the silent wait runs fast. At
  // 200 times the pace, 300 s pass in 1.5 s.
  Clock::set_speed(200);
  const Instant start = Clock::now();
  EXPECT_TRUE(failure_of().transient);
  EXPECT_GE(Clock::now() - start, 300s);
}

TEST_F(Backends, ServeSeveralThreadsAtOnce) {
  model_.use("openai");
  const std::vector<std::string> topics = {"cats", "dogs", "owls"};
  // Answers are tied to a topic because the threads' requests arrive in no fixed order, and a
  // common queue could hand "on dogs" to the question about cats.
  for (const std::string& topic : topics) model_.script_for(topic, {say("on " + topic)});
  const SharedBackend backend = create_llm_provider_for_task();

  const auto answers = parallel_map(topics, topics.size(), [&](const std::string& topic) {
    const Message question[] = {Message::user(topic)};
    return backend->send({.messages = question}).text_blocks.at(0);
  });
  // The answers stand in the order of the topics, whichever thread finishes first.
  EXPECT_THAT(answers, ElementsAre("on cats", "on dogs", "on owls"));
}

}  // namespace
}  // namespace vemra::test
