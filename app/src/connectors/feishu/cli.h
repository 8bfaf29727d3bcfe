// Runs `lark-cli`, Feishu's own command-line tool, which keeps the accounts and does all but the registration of an
// app. Like every text of this connector, the errors are Chinese and reach the user as they are.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "async/clock.h"
#include "connectors/feishu/cli_output.h"
#include "util/error.h"
#include "util/path.h"

namespace vemra::feishu {

class CliUnavailable : public Error {
 public:
  explicit CliUnavailable(std::string_view cause) : Error("无法启动飞书 CLI：{}", cause) {}
};

struct CliOptions {
  Duration limit = 60s;
  std::string_view timeout_message = "飞书 CLI 执行超时，请重试";
  Path directory;
  std::optional<std::string> input;
  // Called with all that one of the two streams has held so far, whenever it grows.
  std::function<void(std::string_view)> on_progress;
};

// Looks for the tool beside this program and then on PATH, anew each time. A failing exit code is no error here.
CliOutput run_cli(std::vector<std::string> arguments, const CliOptions& options = {});
// With "--profile PROFILE" in front.
CliOutput run_cli_as(const std::string& profile, std::vector<std::string> arguments, const CliOptions& options = {});

}  // namespace vemra::feishu
