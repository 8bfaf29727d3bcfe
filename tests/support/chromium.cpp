/*
 * Starts a headless Chromium whose host names resolve to a local test server or to nothing, and
 * finds out which port it listens on. browser_command() builds the flags that both entry points
 * share. The Chromium constructor adds a profile and a free debugging port, then polls the profile
 * for the file in which the browser announces that port. write_chromium_wrapper() instead turns
 * the command into a shell script, and leaves profile and port to whoever runs it.
 */
#include "support/chromium.h"

#include <unistd.h>

#include <csignal>

#include "platform/programs.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/tls_server.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra::test {
namespace {

constexpr char PORT_FILE[] = "DevToolsActivePort";

// The browser calls its maker's hosts whatever its flags say, which must not show in a server's records.
std::string resolver_rules(const TlsServer* server) {
  // The name ~NOTFOUND makes a lookup fail at once, without asking a real resolver.
  const std::string target = server ? fmt::format("127.0.0.1:{}", server->port()) : "~NOTFOUND";
  std::string rules = "MAP accounts.google.com " + target;
  for (const char* domain : {"google.com", "googleapis.com", "gstatic.com", "gvt1.com"}) {
    rules += fmt::format(", MAP *.{} ~NOTFOUND", domain);
  }
  return fmt::format("{}, MAP * {}, EXCLUDE localhost, EXCLUDE 127.0.0.1", rules, target);
}

Command browser_command(const ChromiumOptions& options) {
  const auto program = find_on_path("chromium");
  if (!program) throw Error("chromium is not on PATH; scripts/setup installs it");

  std::vector<std::string> flags = {"--headless",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--disable-dev-shm-usage",
                                    "--no-first-run",
                                    "--no-proxy-server",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--password-store=basic"};
  // Chromium refuses to start as root with its sandbox on.
  if (::geteuid() == 0) flags.emplace_back("--no-sandbox");

  // Leaves accounts.google.com to the pages, since the browser would poll it for its own sign-in.
  flags.emplace_back("--gaia-url=https://browser-sign-in.google.com");
  flags.push_back("--host-resolver-rules=" + resolver_rules(options.server));
  // Accepts the server's certificates by their public key, so the authority need not be installed
  // in the browser.
  if (options.server) flags.push_back("--ignore-certificate-errors-spki-list=" + options.server->key_fingerprint());
  flags.insert(flags.end(), options.flags.begin(), options.flags.end());
  return {.program = *program, .arguments = flags, .environment = options.environment};
}

ChildProcess start_browser(const ChromiumOptions& options, const Path& profile) {
  // A profile used before may still hold the port file of an earlier run, which the constructor
  // would take for this browser's.
  fs::remove(profile / PORT_FILE);
  Command command = browser_command(options);
  command.arguments.insert(command.arguments.end(),
                           {"--remote-debugging-port=0", fmt::format("--user-data-dir={}", profile), "about:blank"});
  return ChildProcess(command);
}

// Quotes a word for the shell with a space in front, so that words can be appended one after
// another. A quote inside closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string shell_quoted(std::string_view word) {
  return " '" + replace_all(word, "'", R"('\'')") + "'";
}

}  // namespace

// The members are initialised in the order of their declaration: the scratch folder, the profile
// that may lie in it, then the process that uses the profile. Destruction runs the other way, so
// the process goes before its folder.
Chromium::Chromium(const ChromiumOptions& options)
    : profile_(options.profile.empty() ? scratch_.path() : options.profile),
      process_(start_browser(options, profile_)) {
  std::string announcement;
  const auto has_started = [&] {
    if (const auto status = process_.exit_status()) throw Error("Chromium ended with {}", status->to_string());
    announcement = read_file_if_exists(profile_ / PORT_FILE).value_or("");
    return split_lines(announcement).size() == 2;
  };
  if (!eventually(has_started, 120s)) throw Error("Chromium did not start");

  const auto lines = split_lines(announcement);
  port_ = parse_number<uint16_t>(lines[0]).value();
  websocket_url_ = fmt::format("ws://127.0.0.1:{}{}", port_, lines[1]);
}

std::string Chromium::http_url() const {
  return fmt::format("http://127.0.0.1:{}", port_);
}

void Chromium::kill() {
  // Signals the group, since Chromium runs its renderers and helpers as processes of their own.
  process_.signal_group(SIGKILL);
  process_.wait();
}

Path write_chromium_wrapper(const ChromiumOptions& options) {
  const Command command = browser_command(options);
  std::string script;
  for (const auto& [name, value] : command.environment) {
    // A name without a value is removed from the environment, which differs from setting it to an
    // empty string.
    script += (value ? "export" + shell_quoted(name + "=" + *value) : "unset" + shell_quoted(name)) + "\n";
  }
  // With exec the browser takes over the shell's process id, so signals to the started process
  // reach the browser itself.
  script += "exec" + shell_quoted(command.program.native());
  for (const std::string& flag : command.arguments) script += shell_quoted(flag);
  return install_script("test-browser-" + random_hex(8), script + R"( "$@")");
}

}  // namespace vemra::test
