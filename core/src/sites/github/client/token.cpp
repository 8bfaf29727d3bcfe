#include "sites/github/client/token.h"

#include "async/cancellation.h"
#include "async/semaphore.h"
#include "config/hosts.h"
#include "config/secret_variables.h"
#include "platform/run_process.h"
#include "util/environment.h"
#include "util/text.h"

namespace vemra::github {
namespace {

constexpr Duration GH_LIMIT = 3s;

std::optional<std::string> as_token(std::string_view bytes) {
  return is_valid_utf8(bytes) ? non_blank(bytes) : std::nullopt;
}

std::optional<std::string> token_of_gh() {
  // It would prefer even a blank variable to its own login.
  const Command command{.program = "gh",
                        .arguments = {"auth", "token", "--hostname", std::string(hosts::GITHUB)},
                        .environment = {{"GH_TOKEN", std::nullopt}, {"GITHUB_TOKEN", std::nullopt}}};
  try {
    const ProcessResult result = with_timeout(GH_LIMIT, [&] { return run_process(command); });
    return result.status.succeeded() ? as_token(result.output) : std::nullopt;
  } catch (const Error&) {
    return std::nullopt;
  }
}

// What `gh` answered last; empty until it is asked.
struct KnownLogin {
  FairLock turn;
  std::optional<std::optional<std::string>> answer;
};

KnownLogin& known_login() {
  static KnownLogin login;
  return login;
}

}  // namespace

std::optional<std::string> token() {
  for (const char* variable : GITHUB_TOKEN_VARIABLES) {
    if (auto value = as_token(env_raw(variable).value_or(""))) return value;
  }
  // Held while `gh` runs, so that requests side by side ask it once between them.
  auto& [turn, answer] = known_login();
  const auto permit = turn.acquire();
  if (!answer) answer = token_of_gh();
  return *answer;
}

void forget_login() {
  auto& [turn, answer] = known_login();
  const auto permit = turn.acquire();
  answer.reset();
}

}  // namespace vemra::github
