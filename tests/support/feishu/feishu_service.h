#pragma once

#include <mutex>
#include <string>

#include "support/tls_server.h"

namespace vemra::test {

// Plays Feishu's and Lark's accounts service, and controls the stand-in for `lark-cli`. Link `test_feishu`.
class FeishuService {
 public:
  static constexpr const char* APP_SECRET = "app-secret-7f3a91";

  explicit FeishuService(TlsServer& server);

  // Puts the stand-in on PATH.
  static void install_tool();
  // As after an earlier connect.
  static void add_account(const std::string& profile, const std::string& scopes);
  // Lets one sign-in through, now or when it comes.
  static void approve_sign_in();
  // A call that has `word` among its arguments runs the shell script in place of the stand-in.
  static void replace_call(const std::string& word, const std::string& script);
  static Path file(const char* name);
  // What the stand-in has recorded: "calls", "input", "messages" or "documents".
  static std::vector<Json> recorded(const std::string& log);

  // Until then a poll is pending.
  void confirm_app(const std::string& brand = "feishu");
  // Takes over the action "begin" or "poll".
  void answer(std::string action, Handler handler);

  std::vector<Request> requests() const { return hosting_.requests(); }

 private:
  void serve(const Request& request, Response& response);

  std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  Hosting hosting_;
};

}  // namespace vemra::test
