/*
 * Answers model requests from a script and records them. A request is matched to a service by
 * host, path and method, then `admit` reads it, checks its history, records it and picks a reply.
 * The reply may still be decided by a callback or wait for a page to be drawn, before its own
 * handler or `deliver` sends it. One mutex guards the script, the recorded calls and the history
 * rules. It is held only for short steps, so concurrent runs do not wait for each other's slow
 * replies.
 */
#include "support/scripted_model.h"

#include <mutex>
#include <set>

#include "support/expectations.h"
#include "support/scripted_model/history_rules.h"
#include "support/scripted_model/script.h"
#include "support/temporary_home.h"
#include "util/text.h"

namespace vemra::test {
namespace {

std::vector<std::string> service_hosts() {
  std::vector<std::string> hosts;
  for (const ModelService& service : model_services()) hosts.emplace_back(service.host);
  return hosts;
}

// What this throws becomes the call's refusal in `admit`. Fields that were read before the failure
// stay in the record.
void read_call(const ModelService& service, ModelCall& call) {
  if (!call.http.header("content-type").starts_with("application/json")) throw Error("the body must be JSON");
  const Json body = parse_json(call.http.body);
  call.model = body.at("model");
  service.format.read(body, call);
  if (service.name == "codex" && call.max_tokens) throw Error("Unsupported parameter: max_output_tokens");
}

// A stream lacks only its last event; a document, its second half.
std::string_view unfinished(std::string_view body, const WireFormat& format) {
  // Of a document of 100 bytes, the first 50 remain. A stream is cut just before its last "event:
  // ".
  return body.substr(0, format.is_event_stream ? body.rfind("event: ") : body.size() / 2);
}

// Where a page's address is compared, as the browser writes it.
std::string normalised(std::string_view address) {
  // Text that does not parse as an address is compared as it stands.
  const auto url = Url::try_parse(address);
  return url ? url->str() : std::string(address);
}

bool is_visit(const SeenToolCall& tool_call, const std::string& address) {
  return tool_call.name == "navigate_site" && normalised(text_at(tool_call.input, "url")) == address;
}

// The latest in the order of the history, which each call carries with it.
std::optional<std::string> last_visit(const ModelCall& call) {
  std::optional<std::string> address;
  for (const SeenMessage& message : call.messages) {
    for (const SeenToolCall& tool_call : message.tool_calls) {
      if (tool_call.name == "navigate_site") address = normalised(text_at(tool_call.input, "url"));
    }
  }
  return address;
}

}  // namespace

class ScriptedModel::State {
 public:
  explicit State(const TlsServer& server) : server_(server) {}

  void route(const Request& request, Response& response) {
    for (const ModelService& service : model_services()) {
      if (service.host == request.host && service.path == request.path && request.method == "POST")
        answer(service, request, response, service.accepts_credential(request, KEY));
    }
  }

  void answer(const ModelService& service, const Request& request, Response& response, bool authorised) {
    ModelCall call{.provider = std::string(service.name), .http = request};
    Reply reply = admit(service, call, authorised);
    while (reply.decide_) reply = std::exchange(reply.decide_, nullptr)(call);
    if (reply.after_drawn_page_) await_drawn_page(call);
    if (reply.handler_) {
      reply.handler_(request, response);
    } else {
      deliver(service, reply, response);
    }
  }

  std::mutex mutex;
  ReplyScript script;
  std::vector<ModelCall> calls;

 private:
  // Reads, judges and records the call, and chooses its reply.
  Reply admit(const ModelService& service, ModelCall& call, bool authorised) {
    // Held from reading to choosing, so that calls arriving together are recorded in the same
    // order in which they take replies.
    const std::lock_guard lock(mutex);
    try {
      read_call(service, call);
      rules_.check(call);
    } catch (const std::exception& failure) {
      call.refusal = failure.what();
    }
    // A wrong key outranks whatever else was wrong with the call.
    if (!authorised) call.refusal = "Incorrect API key provided";
    calls.push_back(call);

    // Both refusals return before the script is asked, so they use up no reply.
    if (!authorised) return fail_with(401, call.refusal, "invalid_api_key");
    if (!call.refusal.empty()) return fail_with(400, call.refusal, "invalid_request_error");
    if (auto reply = script.take(call)) return std::move(*reply);
    // The call is already recorded, so the index in this message is the one that `calls()` gives
    // it.
    ADD_FAILURE() << "no reply is scripted for model call " << calls.size() - 1 << ", after: " << call.last_user_text();
    return fail_with(400, "no reply is scripted");
  }

  // Takes the mutex because `issue` works on the same rules that `admit` checks histories against.
  // The proof that it gives becomes part of the body.
  std::string write_body(const ModelService& service, Reply::Content& content) {
    const std::lock_guard lock(mutex);
    const std::string proof = rules_.issue(service, content);
    return service.format.write(content, proof);
  }

  void deliver(const ModelService& service, Reply& reply, Response& response) {
    const WireFormat& format = service.format;
    const std::string body = write_body(service, reply.content_);
    const std::string_view content_type = format.is_event_stream ? "text/event-stream" : "application/json";
    // Only a whole document is sent in one piece. Streams and unfinished replies are begun first
    // and then written.
    if (reply.delivery_ == Reply::Delivery::Whole && !format.is_event_stream)
      return response.send(200, body, content_type);

    response.begin(200, content_type);
    response.write(reply.delivery_ == Reply::Delivery::Whole ? std::string_view(body) : unfinished(body, format));
    if (reply.delivery_ == Reply::Delivery::Stalled) response.stall();
    // A cut stream simply ends without its last event, while a cut document also has its
    // connection cut off.
    if (reply.delivery_ == Reply::Delivery::Cut && !format.is_event_stream) response.cut_off();
  }

  // Every visit of the address, in any run, draws its page once, and its tab may be any of them.
  void await_drawn_page(const ModelCall& call) {
    // A history without a visit has nothing to wait for.
    const std::optional<std::string> address = last_visit(call);
    if (!address) return;
    const size_t visits = visits_to(*address);
    const auto url = Url::try_parse(*address);
    if (!url) return;
    const auto drawn = [&] {
      return size_t(std::ranges::count_if(server_.requests(url->host()), [&](const Request& request) {
        return request.path == "/api/drawn" && normalised(text_at(request.json(), "url")) == *address;
      }));
    };
    // Called without the mutex, since `visits_to` takes it and other calls must get through during
    // a wait of up to two minutes.
    if (!eventually([&] { return drawn() >= visits; }, 120s))
      ADD_FAILURE() << "the page at " << *address << " never said that it had drawn";
  }

  // Later calls repeat earlier messages, so visits are told apart by the tool call's id: one visit
  // seen in three calls counts once.
  size_t visits_to(const std::string& address) {
    const std::lock_guard lock(mutex);
    std::set<std::string> visits;
    for (const ModelCall& call : calls) {
      for (const SeenMessage& message : call.messages) {
        for (const SeenToolCall& tool_call : message.tool_calls) {
          if (is_visit(tool_call, address)) visits.insert(tool_call.id);
        }
      }
    }
    return visits.size();
  }

  const TlsServer& server_;
  HistoryRules rules_;
};

// The state is made before the hosting, whose handler uses it. Members are destroyed in reverse,
// so the hosting goes first.
ScriptedModel::ScriptedModel(TlsServer& server, std::string_view provider)
    : state_(std::make_unique<State>(server)),
      hosting_(server, service_hosts(),
               [this](const Request& request, Response& response) { state_->route(request, response); }) {
  use(provider);
}

// Defined here, where `State` is complete, as its owning pointer needs in order to delete it.
ScriptedModel::~ScriptedModel() = default;

void ScriptedModel::use(std::string_view provider) {
  if (provider.empty()) return;
  model_service(provider).install_credential(KEY);
  // The `codex` login is only another credential for OpenAI, so the variable names "openai" for
  // it.
  set_env("VEMRA_LLM_PROVIDER", std::string(provider == "codex" ? "openai" : provider));
}

// The empty marker stands for replies that are not tied to one run.
void ScriptedModel::script(std::vector<Reply> replies) {
  script_for("", std::move(replies));
}

void ScriptedModel::script_for(std::string marker, std::vector<Reply> replies) {
  const std::lock_guard lock(state_->mutex);
  state_->script.add(std::move(marker), std::move(replies));
}

void ScriptedModel::otherwise(Reply reply) {
  const std::lock_guard lock(state_->mutex);
  state_->script.set_fallback(std::move(reply));
}

std::vector<ModelCall> ScriptedModel::calls() const {
  const std::lock_guard lock(state_->mutex);
  return state_->calls;
}

size_t ScriptedModel::call_count() const {
  const std::lock_guard lock(state_->mutex);
  return state_->calls.size();
}

// Indexes start at 0, so index 0 waits for a count of 1. Calls are only ever appended, so the
// entry is still there when the mutex is taken again after the wait.
ModelCall ScriptedModel::await_call(size_t index) const {
  if (!eventually([&] { return call_count() > index; })) throw Error("model call {} never came", index);
  const std::lock_guard lock(state_->mutex);
  return state_->calls[index];
}

// Enters behind the matching of hosts and the check of the key, as the caller has already judged
// the token.
void ScriptedModel::answer_as_gateway(const Request& request, Response& response) {
  state_->answer(model_service("vemra"), request, response, true);
}

}  // namespace vemra::test
