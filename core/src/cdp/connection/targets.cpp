#include "cdp/connection/targets.h"

#include "util/text.h"

namespace vemra {
namespace {

std::string execute_for_id(RawCdpClient& client, std::string_view method, const Json& params, std::string_view key) {
  if (auto id = string_at(client.execute(method, params), key)) return std::move(*id);
  throw Error("{} missing {}", method, key);
}

}  // namespace

std::optional<TargetInfo> read_page_target(const Json& target_info) {
  if (text_at(target_info, "type") != "page") return std::nullopt;
  return TargetInfo{.target_id = text_at(target_info, "targetId"),
                    .type = text_at(target_info, "type"),
                    .title = text_at(target_info, "title"),
                    .url = text_at(target_info, "url")};
}

PageList list_page_targets(RawCdpClient& client) {
  const Json reply = client.execute("Target.getTargets");
  PageList pages;
  for (const Json& info : array_at(reply, "targetInfos")) {
    if (auto page = read_page_target(info)) pages.push_back(std::move(*page));
  }
  return pages;
}

std::string create_target(RawCdpClient& client, const std::string& url, bool background) {
  return execute_for_id(client, "Target.createTarget", {{"url", url}, {"background", background}}, "targetId");
}

std::string attach_to_target(RawCdpClient& client, const std::string& target_id) {
  return execute_for_id(client, "Target.attachToTarget", {{"targetId", target_id}, {"flatten", true}}, "sessionId");
}

void close_target(RawCdpClient& client, const std::string& target_id) {
  try {
    client.execute_for_clean_up("Target.closeTarget", {{"targetId", target_id}});
  } catch (const CdpCommandError& refusal) {
    if (!is_missing_target(refusal)) throw;
  }
}

bool target_answers(RawCdpClient& client, const std::string& target_id, Duration limit) {
  try {
    const std::string session_id = attach_to_target(client, target_id);
    const bool answered = try_within(limit, [&] {
      client.execute_for_session_with_timeout("Runtime.evaluate", {{"expression", "0"}}, session_id, NO_LIMIT);
    });
    client.execute("Target.detachFromTarget", {{"sessionId", session_id}});
    return answered;
  } catch (const Error&) {
    if (client.is_closed()) throw;
    return false;
  }
}

bool is_missing_target(const std::exception& failure) {
  const auto* refusal = find_cause<CdpCommandError>(failure);
  return refusal && contains(refusal->what(), "No target with given id");
}

}  // namespace vemra
