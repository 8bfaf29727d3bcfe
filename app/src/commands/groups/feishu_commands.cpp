/*
 * Adds the commands that manage Feishu accounts and share a task's answer to a chat or as a
 * document. One `Connector` serves connecting, cancelling, disconnecting and sending to a chat.
 * Both ways of sharing run inside `share_and_report`, which times the work and sends one event
 * with its outcome. Failures that the page itself met arrive through `report_failure` and are
 * recorded under the same event name.
 */
#include "async/cancellation.h"
#include "commands/groups/groups.h"
#include "commands/open_external.h"
#include "connectors/feishu/chats.h"
#include "connectors/feishu/cli_output.h"
#include "connectors/feishu/documents.h"
#include "telemetry/redaction.h"
#include "util/text.h"

namespace vemra {
namespace {

using namespace feishu;

constexpr const char* EXPORT_EVENT = "vemra_feishu_export";

// As of a failure, until something says otherwise.
Json event_properties(const SharedAnswer& answer, std::string_view destination) {
  // A task that the registry does not know still gets an event, with a null `run_id`.
  return {{"task_id", answer.task_id},
          {"run_id", answer.task ? answer.task->run_id : std::nullopt},
          {"destination", destination},
          {"outcome", "failed"},
          {"error", nullptr}};
}

// Does `share`, which may add to the properties, and records exactly one event however it ends.
template <typename Share>
auto share_and_report(Telemetry& telemetry, Json properties, Share share) {
  const Instant started = Clock::now();
  // Runs after the handler below and after any guards inside `share`, so what they write is in the
  // event. The properties are moved away here and must not be used afterwards.
  const ScopeExit report([&] {
    properties["duration_ms"] = millis_since(started);
    telemetry.capture(EXPORT_EVENT, std::move(properties));
  });
  try {
    auto result = share(properties);
    // Reached only when `share` has returned. An exception that is not a `std::exception` passes
    // the handler by and leaves the outcome failed with a null error.
    properties["outcome"] = "completed";
    return result;
  } catch (const std::exception& failure) {
    properties["error"] = short_error(failure.what());
    throw;
  }
}

// All null without a failure.
Json cli_properties(const CliFailure* failure) {
  // Empty details stand in when there is no failure, so the same keys are written either way.
  // `update_available` is wrapped in `Json` to give null then, not false.
  const CliErrorDetails details = failure ? failure->details : CliErrorDetails();
  return {{"cli_exit_code", failure ? failure->exit_code : std::nullopt},
          {"cli_error_type", details.error_type},
          {"cli_error_subtype", details.subtype},
          {"cli_error_code", details.code},
          {"cli_log_id", details.log_id},
          {"cli_update_available", failure ? Json(details.update_available) : Json()}};
}

// Sends the answer and adds to the properties how far the sending got. `stage` is filled in by
// `send_task_to_chat` and read by the guard once that has returned or thrown, so its text must
// outlive the call. A send that stops at "execute_send", for example, is recorded with that stage,
// `message_id_present` false and the details of the CLI failure.
FeishuMessage send_noting_stage(Connector& connector, const SharedAnswer& answer, const std::string& chat_id,
                                Json& properties) {
  std::string_view stage;
  const ScopeExit note_stage([&] {
    properties.update({{"stage", stage}, {"message_id_present", stage == "send_chat"}});
  });
  // Written first, so that a success or a failure at another stage has these keys too, as nulls.
  properties.update(cli_properties(nullptr));
  try {
    return send_task_to_chat(connector, answer, chat_id, stage);
  } catch (const CliFailure& failure) {
    // A CLI failure at any other stage leaves the nulls in place; the exception still goes on to
    // the caller.
    if (stage == "execute_send") properties.update(cli_properties(&failure));
    throw;
  }
}

// Reads all that both ways of sharing need. A task that is not in the registry is passed on as
// empty and is no error here.
SharedAnswer shared_answer(Application& app, const Arguments& given) {
  const std::string task_id = given.string("taskId");
  const std::string profile = given.string("profile");
  const std::string content = given.string("content");
  return {task_id, app.tasks.registry().get(task_id), profile, content};
}

void report_failure(Application& app, const Arguments& given) {
  const std::string task_id = given.string("taskId");
  const std::string destination = given.string("destination");
  const std::string stage = given.string("stage");
  const uint64_t duration_ms = given.unsigned_integer("durationMs");
  const std::string error = given.string("error");
  // Destination and stage must come from these fixed lists, so the event's fields keep to known
  // values. A new stage in the page has to be added here, or its reports are refused.
  if (!is_one_of(destination, {"chat", "document", "setup"})) throw Error("unknown Feishu failure destination");
  if (!is_one_of(stage, {"load_chats", "load_accounts", "open_document", "select_account", "connect_account",
                         "prepare_document", "reconnect_account", "disconnect_account"})) {
    throw Error("unknown Feishu failure stage");
  }
  // Only the task's fields matter for the properties, so the answer is built without profile and
  // content. The outcome stays failed, as `event_properties` set it.
  Json properties = event_properties({task_id, app.tasks.registry().get(task_id)}, destination);
  // Replaces the null error. The text is shortened alone and again with its prefix: "timeout" at
  // "load_chats" goes into the second shortening as "[load_chats] timeout".
  properties.update({{"stage", stage},
                     {"duration_ms", duration_ms},
                     {"error", short_error(fmt::format("[{}] {}", stage, short_error(error)))}});
  app.telemetry.capture(EXPORT_EVENT, std::move(properties));
}

void add_feishu_account_commands(Dispatcher& commands, const std::shared_ptr<Connector>& connector) {
  // For commands whose one argument is the profile. The helper borrows `commands` only during this
  // call; each command owns its copy of `body`.
  const auto add_for_profile = [&](const char* name, auto body) {
    commands.add(name, Lane::Immediate, [body](const Arguments& given) { return body(given.string("profile")); });
  };
  add_for_profile("feishu_account_identity", read_identity);
  add_for_profile("feishu_select_account", select_account);
  add_for_profile("feishu_list_chats", list_chats);
  add_for_profile("feishu_disconnect_account",
                  [connector](const std::string& profile) { connector->disconnect(profile); });
  commands.add("feishu_accounts", Lane::Immediate, list_accounts);
  commands.add("feishu_status", Lane::Immediate,
               [](const Arguments& given) { return current_status(given.optional_string("profile")); });
  commands.add("feishu_connect", Lane::Immediate, [connector](const Arguments& given) {
    // The profile may be absent, unlike in the commands above.
    const auto profile = given.optional_string("profile");
    return connector->connect(profile, given.boolean("newAccount"));
  });
  // Must use the same connector as `feishu_connect`, since it is that one's attempt that it ends.
  commands.add("feishu_cancel_connect", Lane::InOrder, [connector] { connector->cancel_connect(); });
}

}  // namespace

void add_feishu_commands(Application& app) {
  const auto emit = [&app](const FeishuConnectEvent& event) { app.desktop.emit("feishu:connect", event); };
  // The commands share ownership, so the connector lives as long as any command that holds it.
  const auto connector = std::make_shared<Connector>(Connector::Frontend{emit, open_external});
  add_feishu_account_commands(app.commands, connector);

  app.commands.add("feishu_send_task_to_chat", Lane::Immediate, [&app, connector](const Arguments& given) {
    const SharedAnswer answer = shared_answer(app, given);
    const std::string chat_id = given.string("chatId");
    return share_and_report(app.telemetry, event_properties(answer, "chat"), [&](Json& properties) {
      return send_noting_stage(*connector, answer, chat_id, properties);
    });
  });
  app.commands.add("feishu_export_task", Lane::Immediate, [&app](const Arguments& given) {
    const SharedAnswer answer = shared_answer(app, given);
    return share_and_report(app.telemetry, event_properties(answer, "document"), [&](Json& properties) {
      // Set before the export begins, so that a failed one carries its stage too.
      properties["stage"] = "export_document";
      return export_task(answer);
    });
  });
  app.commands.add("feishu_report_failure", Lane::Pooled,
                   [&app](const Arguments& given) { report_failure(app, given); });
}

}  // namespace vemra
