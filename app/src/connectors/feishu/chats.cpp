/*
 * Lists the user's group chats and posts answers to them through `lark-cli`. Both operations check
 * the connection and the scopes before their main call, so a missing sign-in or grant is reported
 * first. A message is the task's title in bold above the answer with its citations resolved, and
 * must fit into one program argument.
 */
#include "connectors/feishu/chats.h"

#include "connectors/feishu/answer_text.h"
#include "connectors/feishu/cli.h"
#include "util/text.h"

namespace vemra::feishu {
namespace {

// Linux refuses an argument of this size, and the message travels as one.
constexpr size_t TOO_MANY_BYTES = 128 << 10;

std::optional<std::string> unless_blank(const std::string& text) {
  return is_blank(text) ? std::nullopt : std::optional(text);
}

std::string message_text(const SharedAnswer& answer) {
  const AgentTaskSnapshot& task = answer.known_task();
  // Tested before the title is added, since the finished text is never blank.
  if (is_blank(answer.content)) throw Error("这个答案没有可发送的内容");
  std::string text = without_nul(
      fmt::format("**{}**\n\n{}", compact_title(task.task), trim(hydrate_note_links(task, answer.content))));
  // Bytes count here, not characters: at three bytes each in UTF-8, some 43,690 Chinese characters
  // fill the limit. Equality is refused as well because the closing NUL takes one byte of it.
  if (text.size() >= TOO_MANY_BYTES) throw Error("这个答案太长，无法作为消息发送，请导出为文档");
  return text;
}

}  // namespace

void to_json(OrderedJson& json, const FeishuChat& chat) {
  json = {{"chat_id", chat.chat_id}, {"name", chat.name}, {"description", chat.description}};
}

void to_json(OrderedJson& json, const FeishuMessage& message) {
  json = {{"message_id", message.message_id}, {"chat_id", message.chat_id}};
}

std::vector<FeishuChat> list_chats(const std::string& profile) {
  require_connected(profile);
  wait_for_scopes(profile, "im:chat:read", "读取群聊列表");
  const Json data =
      data_of(require_cli_success(run_cli_as(profile, {"im", "+chat-list", "--as", "user", "--sort", "active_time",
                                                       "--page-size", "50", "--format", "json"})));
  // Tells a reply without a list from a user who has no groups, which gives an empty result.
  if (!member(data, "chats").is_array()) throw Error("飞书响应里没有群聊列表");

  std::vector<FeishuChat> chats;
  for (const Json& chat : data["chats"]) {
    // A chat without an ID could not be posted to, so it is left out.
    if (const auto id = string_at(chat, "chat_id")) {
      chats.push_back({*id, unless_blank(text_at(chat, "name")).value_or("未命名群聊"),
                       unless_blank(text_at(chat, "description"))});
    }
  }
  return chats;
}

FeishuMessage send_task_to_chat(Connector& connector, const SharedAnswer& answer, const std::string& chat_id,
                                std::string_view& stage) {
  // Taken before the first check, so that a cancellation during that check already counts if a
  // grant must be sought afterwards.
  const std::stop_token watch = connector.cancel_watch();
  // The names are string literals, so the caller's view stays valid after an exception.
  stage = "check_connection";
  require_connected(answer.profile);
  stage = "check_send_scopes";
  connector.ensure_send_scopes(answer.profile, watch);

  stage = "validate_send_request";
  if (!chat_id.starts_with("oc_")) throw Error("无效的飞书群聊 ID");
  const std::string text = message_text(answer);

  stage = "execute_send";
  const CliOutput run = run_cli_as(answer.profile, {"im", "+messages-send", "--as", "user", "--chat-id", chat_id,
                                                    "--markdown", text, "--format", "json"});
  succeeded(run);

  stage = "parse_send_response";
  // The run has succeeded by now, so a failure from here on concerns the reply and does not mean
  // that the message was not posted.
  const auto reply = find_json(run.output);
  if (!reply) throw Error("无法解析飞书 CLI 响应");

  stage = "verify_send_response";
  const Json sent = data_of(*reply);
  if (text_at(sent, "message_id").empty()) throw Error("飞书已返回成功，但响应里没有消息 ID");
  stage = "send_chat";
  return {text_at(sent, "message_id"), string_at(sent, "chat_id").value_or(chat_id)};
}

}  // namespace vemra::feishu
