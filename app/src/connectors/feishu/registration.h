// Creates a Feishu or Lark app of the user's own, by an exchange in the manner of OAuth's device authorisation.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vemra::feishu {

inline constexpr std::string_view REGISTRATION_PATH = "/oauth/v1/app/registration";
inline constexpr std::string_view CONNECT_SCOPES =
    "docx:document:create im:chat:read im:message.send_as_user im:message";

struct RegisteredApp {
  std::string app_id;
  // Goes to the standard input of `lark-cli`, and nowhere else.
  std::string app_secret;
  // "feishu" or "lark"
  std::string brand;
};

// Hands `show_link` the page on which the user confirms the app, and waits for that.
RegisteredApp register_app(const std::function<void(const std::string& link)>& show_link);

// Stores the app in `lark-cli` as a new profile, which becomes the active one.
void save_registered_app(const std::string& profile, const RegisteredApp& app);

}  // namespace vemra::feishu
