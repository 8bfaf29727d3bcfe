#include "support/window/test_window.h"

#include <unistd.h>

#include <csignal>

#include "platform/run_process.h"
#include "support/expectations.h"
#include "support/temporary_home.h"
#include "support/window/process_tree.h"
#include "support/window/virtual_display.h"
#include "support/window/web_driver.h"
#include "util/error.h"
#include "util/files.h"

namespace vemra::test {
namespace {

// The outcome travels as JSON text, because the driver reformats numbers and errors.
constexpr std::string_view SCRIPT_FRAME = R"(
  const [given, done] = arguments;
  (async (args) => {{ {}
  }})(JSON.parse(given))
    .then((value) => JSON.stringify({{ value }}))
    .catch((error) => JSON.stringify({{ error: String(error) }}))
    .then(done);)";

constexpr char SYSTEM_AUTHORITIES[] = "/etc/ssl/certs/ca-certificates.crt";
constexpr char BIND_AND_START[] = R"(mount --bind "$1" "$2" && shift 2 && exec "$@")";

constexpr char ELEMENT_KEY[] = "element-6066-11e4-a52e-4f735466cecf";

std::string query_for(std::string_view selector) {
  return fmt::format("document.querySelector({})", to_json_text(Json(selector)));
}

// The page may draw itself anew between finding an element and acting on it.
void retry_while_page_changes(const std::function<void()>& act) {
  std::string failure;
  if (!eventually([&] { return (failure = error_of(act)) == "(no error)"; })) throw Error(failure);
}

// Starts the command where the list of authorities binds over the system's own, in a mount namespace of its own. Root
// may have one; anyone else first needs a user namespace, in which they count as root, so the command then starts in a
// second one as the user that it was: as root, Chromium would run without its sandbox.
Command seeing_authorities(Command command, const Path& authorities) {
  std::vector<std::string> arguments = {"--mount"};
  std::vector<std::string> start = {command.program};
  if (::geteuid() != 0) {
    arguments = {"--user", "--map-root-user", "--mount"};
    const std::string user = fmt::format("--map-user={}", ::getuid());
    const std::string group = fmt::format("--map-group={}", ::getgid());
    start = {"unshare", "--user", user, group, "--", command.program};
  }
  for (const char* shell : {"--", "sh", "-c", BIND_AND_START, "sh"}) arguments.emplace_back(shell);
  for (const Path& path : {authorities, Path(SYSTEM_AUTHORITIES)}) arguments.push_back(path);
  std::ranges::move(start, std::back_inserter(arguments));
  std::ranges::move(command.arguments, std::back_inserter(arguments));
  command.program = "unshare";
  command.arguments = std::move(arguments);
  return command;
}

// The web view trusts only the system's authorities, so the program runs where the system's list also holds the test
// server's, as on a machine that trusts it. Its pictures and videos then load from the sites that the test plays. Where
// the system allows no such namespace, which scripts/test reports, the program starts as it is and those pictures fail.
Command trusting_test_authority(Command command) {
  const char* authority = std::getenv("SSL_CERT_FILE");
  if (!authority) return command;
  const Path bundle = home() / ".window-authorities.pem";
  write_file(bundle, read_file(SYSTEM_AUTHORITIES) + read_file(authority));
  static const bool allowed = run_process(seeing_authorities({.program = "true"}, bundle)).status.succeeded();
  return allowed ? seeing_authorities(std::move(command), bundle) : command;
}

}  // namespace

struct TestWindow::Parts {
  VirtualDisplay display;
  Stragglers stragglers;
  std::optional<WebDriver> driver;
  std::optional<ChildProcess> program;
  bool ended = false;

  ExitStatus end_program(int signal) {
    if (!program->exit_status()) stragglers.remember_tree_of(program->pid());
    ::kill(program->pid(), signal);
    ended = true;
    if (!eventually([this] { return program->exit_status().has_value(); }, 60s)) program->signal_group(SIGKILL);
    return program->wait();
  }
};

TestWindow::TestWindow(Path program) : program_(std::move(program)), parts_(std::make_unique<Parts>()) {
  start();
}

TestWindow::~TestWindow() {
  if (!parts_->program || parts_->ended) return;
  // This is how a crash, or a sanitizer's finding, fails the test.
  const ExitStatus status = quit();
  EXPECT_TRUE(status.succeeded()) << "the program ended with " << status.to_string();
}

void TestWindow::start() {
  WebDriver& driver = parts_->driver.emplace();
  Command command = trusting_test_authority(parts_->display.command_for(program_, {"--automation"}));
  command.environment["WEBKIT_INSPECTOR_SERVER"] = driver.program_address();
  // The program connects to that address itself, and would do so through the test's proxy.
  command.environment["no_proxy"] = "127.0.0.1";
  driver.attach(parts_->program.emplace(command, Streams{.output = Stream::Inherit, .errors = Stream::Inherit}));
  parts_->ended = false;
  wait_until("window.__VEMRA__ && document.readyState === 'complete'", 60s);
}

Json TestWindow::run(std::string_view body, const Json& arguments) {
  const Json request = {{"script", fmt::format(SCRIPT_FRAME, body)}, {"args", Json::array({to_json_text(arguments)})}};
  const Json outcome = parse_json(parts_->driver->post("/execute/async", request).get<std::string>());
  if (const auto error = string_at(outcome, "error")) throw Error(*error);
  return member(outcome, "value");
}

Json TestWindow::evaluate(std::string_view expression) {
  return run(fmt::format("return ({});", expression));
}

Json TestWindow::wait_until(std::string_view expression, Duration limit) {
  const std::string body = fmt::format("return (await ({})) || null;", expression);
  Json value;
  std::string failure;
  const auto holds = [&] {
    failure = error_of([&] { value = run(body); });
    return !value.is_null();
  };
  if (!eventually(holds, limit)) throw Error("waited in vain for `{}`: {}", expression, failure);
  return value;
}

Json TestWindow::invoke(std::string_view command, const Json& arguments) {
  return run("return __VEMRA__.invoke(...args);", Json::array({command, arguments}));
}

void TestWindow::collect(std::string_view event) {
  run(R"(const payloads = ((window.collectedEvents ??= {})[args] = []);
         __VEMRA__.listen(args, ({ payload }) => payloads.push(payload));)",
      event);
}

std::vector<Json> TestWindow::events(std::string_view event) {
  return run("return collectedEvents[args];", event).get<std::vector<Json>>();
}

void TestWindow::wait_for(std::string_view selector) {
  wait_until("!!" + query_for(selector));
}

void TestWindow::wait_until_gone(std::string_view selector) {
  wait_until("!" + query_for(selector));
}

std::string TestWindow::element(std::string_view selector) {
  return text_at(parts_->driver->post("/element", {{"using", "css selector"}, {"value", selector}}), ELEMENT_KEY);
}

void TestWindow::click(std::string_view selector) {
  wait_for(selector);
  retry_while_page_changes([&] {
    // The driver does not scroll to an element of which it sees a part, and then finds its middle covered.
    run("document.querySelector(args).scrollIntoView({block: 'nearest', inline: 'nearest'});", selector);
    parts_->driver->post(fmt::format("/element/{}/click", element(selector)));
  });
}

void TestWindow::type(std::string_view selector, std::string_view text) {
  wait_for(selector);
  retry_while_page_changes([&] {
    parts_->driver->post(fmt::format("/element/{}/value", element(selector)), {{"text", text}});
  });
}

void TestWindow::hover(std::string_view selector) {
  wait_for(selector);
  retry_while_page_changes([&] {
    const Json move = {{"type", "pointerMove"}, {"origin", {{ELEMENT_KEY, element(selector)}}}, {"x", 0}, {"y", 0}};
    perform({{"type", "pointer"}, {"id", "mouse"}, {"actions", Json::array({move})}});
  });
}

void TestWindow::press(const std::vector<std::string_view>& keys) {
  Json actions = Json::array();
  for (const auto key : keys) actions.push_back({{"type", "keyDown"}, {"value", key}});
  for (const auto key : keys | std::views::reverse) actions.push_back({{"type", "keyUp"}, {"value", key}});
  perform({{"type", "key"}, {"id", "keyboard"}, {"actions", actions}});
}

void TestWindow::perform(const Json& input) {
  parts_->driver->post("/actions", {{"actions", Json::array({input})}});
}

std::string TestWindow::text_of(std::string_view selector) {
  return text_at(wait_until(fmt::format("(found => found && {{ text: found.textContent }})({})", query_for(selector))),
                 "text");
}

size_t TestWindow::count(std::string_view selector) {
  return run("return document.querySelectorAll(args).length;", selector).get<size_t>();
}

void TestWindow::resize(int width, int height) {
  parts_->driver->post("/window/rect", {{"width", width}, {"height", height}});
}

void TestWindow::reload() {
  parts_->driver->post("/refresh");
}

// Taken from the display: the driver's own screenshot waits for a repaint, which a still page never makes.
void TestWindow::save_screenshot(const Path& png) {
  const Command grab{.program = "ffmpeg", .arguments = {"-y", "-f", "x11grab", "-i", display(), "-frames:v", "1", png}};
  EXPECT_TRUE(run_process(grab).status.succeeded());
}

ExitStatus TestWindow::quit() {
  std::vector<pid_t> web_processes = process_tree(pid());
  std::erase_if(web_processes, [this](pid_t process) { return ::getpgid(process) != pid(); });
  const ExitStatus status = parts_->end_program(SIGTERM);
  // They outlive the program by the moment in which they store the page's local storage.
  EXPECT_TRUE(eventually([&] { return std::ranges::none_of(web_processes, is_process_alive); }));
  return status;
}

void TestWindow::kill() {
  parts_->end_program(SIGKILL);
}

void TestWindow::restart() {
  quit();
  start();
}

pid_t TestWindow::pid() const {
  return parts_->program->pid();
}

const std::string& TestWindow::display() const {
  return parts_->display.name();
}

}  // namespace vemra::test
