// Makes sense of what `lark-cli` prints: JSON, often among log lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/error.h"
#include "util/json.h"

namespace vemra::feishu {

inline constexpr std::string_view SEND_AWAITS_APPROVAL =
    "“以用户身份发送消息”权限仍待企业管理员审批。审批通过后再次发送即可。";

struct CliOutput {
  std::string output;
  std::string errors;
  // Empty when a signal ended the tool.
  std::optional<int> code;

  bool success() const { return code == 0; }
  bool mentions(std::initializer_list<std::string_view> phrases) const;
};

struct CliErrorDetails {
  // For the user, and never empty.
  std::string message;
  std::optional<std::string> error_type;
  std::optional<std::string> subtype;
  std::optional<std::string> code;
  std::optional<std::string> log_id;
  bool update_available = false;
};

CliErrorDetails cli_error_details(const CliOutput& run);

// A run that did not give what was asked of it, in the tool's own words.
class CliFailure : public Error {
 public:
  explicit CliFailure(const CliOutput& run) : CliFailure(cli_error_details(run), run.code) {}

  const CliErrorDetails details;
  const std::optional<int> exit_code;

 private:
  CliFailure(CliErrorDetails told, std::optional<int> code)
      : Error(told.message), details(std::move(told)), exit_code(code) {}
};

// Throws `CliFailure` unless the run succeeded.
const CliOutput& succeeded(const CliOutput& run);
// The JSON that a run printed, or else a `CliFailure`.
Json reply_of(const CliOutput& run);
// The JSON of a successful run. Output that holds none is quoted in the error.
Json require_cli_success(const CliOutput& run);
// The reply's `data`, or the reply itself when it has none.
Json data_of(const Json& reply);

// The whole text if it is JSON, else the first object or list in it.
std::optional<Json> find_json(std::string_view text);
// The first string under `key` at any depth.
std::optional<std::string> find_string(const Json& value, std::string_view key);

}  // namespace vemra::feishu
