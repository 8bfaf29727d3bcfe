#include "support/front_end/front_end.h"

#include "support/chromium.h"
#include "support/temporary_home.h"
#include "util/files.h"
#include "util/text.h"

namespace vemra::test {

RecordingOpener::RecordingOpener() : log_(home() / "opened") {
  install_script("xdg-open", R"(printf '%s\n' "$1" >>"$HOME/opened")");
}

std::vector<std::string> RecordingOpener::opened() const {
  const std::string log = read_file_if_exists(log_).value_or("");
  const auto lines = split_lines(log);
  return {lines.begin(), lines.end()};
}

FrontEnd::FrontEnd(Path program) : TestWindow(std::move(program)) {
  wait_for(".shell");
}

void FrontEnd::skip_browser_setup() {
  install_script("google-chrome", fmt::format(R"(exec "{}" "$@")", write_chromium_wrapper()));
  invoke("config_set", {{"key", "chrome.profile"}, {"value", "auto"}});
  run(R"(localStorage.setItem("vemra-language", "en");
         localStorage.setItem("vemra-research-sources", '["github"]');)");
  reload();
  wait_for(".shell");
}

void FrontEnd::ask(std::string_view question) {
  click("#sidebar-new");
  reply(question);
  wait_for(".conversation");
}

void FrontEnd::reply(std::string_view message) {
  type("#composer-input:enabled", message);
  wait_for("#composer-send:enabled");
  press({ENTER});
}

void FrontEnd::await_status(std::string_view status, Duration limit) {
  wait_until(fmt::format("!!document.querySelector('.task-row-active .task-row-glyph-{}')", status), limit);
}

void FrontEnd::open_newest_task() {
  click(".task-row-open");
  wait_for(".conversation");
}

void FrontEnd::connect_users_browser() {
  wait_for(".is-masked .is-complete + .is-active");
  click("#overlay-chrome-connect");
  wait_until_gone(".is-masked");
}

void FrontEnd::pick_source(std::string_view site) {
  click("#composer-sources-toggle");
  click(fmt::format("[data-composer-site={}]", site));
}

void FrontEnd::use_only(std::string_view site) {
  run(R"(localStorage.setItem("vemra-language", "en");
         localStorage.setItem("vemra-research-sources", JSON.stringify([args]));)",
      site);
  invoke("cdp_connect");
  reload();
}

Path FrontEnd::run_dir() {
  const Json task_id = evaluate("document.querySelector('.thread').dataset.agentEvents");
  return text_at(invoke("agent_task_get", {{"taskId", task_id}}), "run_dir");
}

void FrontEnd::open_post(std::string_view note_id) {
  click(".social-materials__summary");
  // By its title, since a card's cover has controls of its own.
  click(fmt::format(".social-materials [data-note-open='{}'] :is(.note-card__title, h3)", note_id));
  wait_for(".note-viewer");
}

void FrontEnd::archive_posts(const Json& posts) {
  write_file(run_dir() / "notes.json", to_json_text(posts));
  click(".task-row-active .task-row-open");
  wait_for(".social-materials");
}

std::vector<std::string> FrontEnd::texts_of(std::string_view selector) {
  return run("return [...document.querySelectorAll(args)].map((found) => found.textContent);", selector)
      .get<std::vector<std::string>>();
}

void FrontEnd::await_text(std::string_view selector, std::string_view part) {
  wait_until(fmt::format("[...document.querySelectorAll({})].some((found) => found.textContent.includes({}))",
                         to_json_text(Json(selector)), to_json_text(Json(part))));
}

}  // namespace vemra::test
