#pragma once

#include <optional>
#include <string>
#include <vector>

#include "connectors/feishu/connector.h"
#include "connectors/feishu/shared_answer.h"

namespace vemra::feishu {

struct FeishuChat {
  std::string chat_id;
  std::string name;
  std::optional<std::string> description;
};

struct FeishuMessage {
  std::string message_id;
  std::string chat_id;
};

void to_json(OrderedJson& json, const FeishuChat& chat);
void to_json(OrderedJson& json, const FeishuMessage& message);

// The account's 50 most recently active groups.
std::vector<FeishuChat> list_chats(const std::string& profile);

// Posts the answer as the user. The call that posts is made once and never repeated. `stage` always names the step
// under way, so that after a failure it says where that happened.
FeishuMessage send_task_to_chat(Connector& connector, const SharedAnswer& answer, const std::string& chat_id,
                                std::string_view& stage);

}  // namespace vemra::feishu
