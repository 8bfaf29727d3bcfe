// What a site gives the program. sites/registry.h lists the sites.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/tool/tool.h"
#include "cdp/page/page_session.h"
#include "llm/backend.h"

namespace vemra {

class VemraRuntime;

struct CommandArg {
  enum class Kind { Text, List, Number, Switch, Map };

  // The long option's name. Empty for a positional argument.
  std::string_view flag;
  // Where the value goes in the JSON arguments.
  std::string_view key;
  std::string_view value_name;
  std::string_view help;
  Kind kind = Kind::Text;
  bool required = false;
};

struct CommandOptions {
  // Whether the run records debug snapshots of the page.
  bool snapshots = false;
  ProgressSender progress;
};

// Runs one of the site's tools outside an agent run; see sites/common/runner.h.
struct SiteCommand {
  std::string_view name;
  std::string_view tool;
  std::string_view description;
  std::vector<CommandArg> args;
  Json (*handler)(const SharedPage& page, const Json& arguments, const CommandOptions& options) = nullptr;
};

// What a task's run learns of the user's sign-in to a site before it starts.
struct RunSignIn {
  // A section of the run's instructions.
  std::string note;
  // The code of a notice for the task's timeline, such as "instagram_login_required", when the user must sign in.
  std::optional<std::string> notice;
};

// Any of the functions may be null.
struct NativeSiteAdapter {
  using ToolFactory = Tools(const SharedPage& page, const SharedBackend& backend);
  // Builds on `base`, which may be empty.
  using InstructionsBuilder = std::string(std::string_view base);

  std::string_view id;
  std::string label;
  // Where the site's tab starts. Empty when it has no such page.
  std::string start_url;
  // The full set. A task's run does not get it: it reads the site through its skill, and through the tools below.
  ToolFactory* tools = nullptr;
  InstructionsBuilder* instructions = nullptr;
  std::span<const SiteCommand> commands;

  // A site that has these needs no browser, and a task's run gets them.
  Tools (*browserless_tools)(std::string_view request, const std::optional<std::string>& language) = nullptr;
  // Runs a command without a page.
  Json (*runtime_command)(VemraRuntime& runtime, std::string_view command, const Json& arguments,
                          const CommandOptions& options) = nullptr;

  // What a task's run gets for its tab. It prefers `alt_instructions` to `instructions`.
  ToolFactory* alt_tools = nullptr;
  InstructionsBuilder* alt_instructions = nullptr;

  // Reads once, before a task's run, whether its tab is signed in to the site. Without `probe`, as for sources that
  // were chosen automatically, it reads nothing and says that the state is unknown.
  RunSignIn (*run_sign_in)(const SharedPage& page, bool probe) = nullptr;
};

}  // namespace vemra
