#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "async/semaphore.h"
#include "connectors/feishu/accounts.h"

namespace vemra::feishu {

// The payload of "feishu:connect".
struct FeishuConnectEvent {
  // "app" or "user"
  std::string_view stage;
  // "starting", "awaiting_authorization", "open_failed" or "completed"
  std::string_view state;
  // The link to open, or why it could not be opened.
  std::optional<std::string> url;
};

void to_json(OrderedJson& json, const FeishuConnectEvent& event);

// The changes to accounts that wait for the user. They run one at a time, and can be cancelled.
class Connector {
 public:
  struct Frontend {
    std::function<void(const FeishuConnectEvent&)> emit;
    std::function<void(std::string_view url)> open_link;
  };

  explicit Connector(Frontend frontend) : frontend_(std::move(frontend)) {}

  // Registers an app unless the profile has one, signs the user in unless they are, and makes the profile the active
  // one. It cancels whatever is waiting for the user.
  FeishuStatus connect(const std::optional<std::string>& profile, bool new_account);
  void disconnect(const std::string& profile);

  // What waits for the user, or is about to, fails with "已取消连接飞书".
  void cancel_connect() { renew_watch(); }
  // Stopped by the next `cancel_connect` or `connect`.
  std::stop_token cancel_watch();

  // Has the user grant the right to send messages, unless they have.
  void ensure_send_scopes(const std::string& profile, const std::stop_token& watch);

 private:
  std::stop_token renew_watch();
  FairLock::Permit take_turn(const std::stop_token& watch);
  void create_app(const std::string& profile, const std::stop_token& watch) const;
  // Gives the text of its failure, which counts only if the account then proves not to be signed in.
  std::optional<std::string> sign_in(const std::string& profile, std::string_view scopes,
                                     const std::stop_token& watch) const;
  void show_link(std::string_view stage, const std::string& link) const;

  const Frontend frontend_;
  FairLock operation_lock_;
  std::mutex mutex_;
  std::stop_source cancellation_;
};

}  // namespace vemra::feishu
