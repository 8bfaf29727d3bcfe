// The real window, used as a person uses it. Link `test_front_end`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/window/test_window.h"

namespace vemra::test {

// Stands on PATH as xdg-open, and records what it is given.
class RecordingOpener {
 public:
  RecordingOpener();

  std::vector<std::string> opened() const;

 private:
  Path log_;
};

// The opener is the first base so that it is on PATH when the program starts.
class FrontEnd : public RecordingOpener, public TestWindow {
 public:
  // Returns once the page is drawn, in Chinese and with the source "auto", as at a first start.
  explicit FrontEnd(Path program = build_path("bin/vemra"));

  // Chooses English, and a source that the page asks no browser for. A run that wants one starts its own.
  void skip_browser_setup();

  // Types a new task and sends it. Returns once its conversation is shown.
  void ask(std::string_view question);
  void reply(std::string_view message);
  // `status` is the word of the records, such as "completed", in either language.
  void await_status(std::string_view status, Duration limit = 30s);
  void open_newest_task();
  // Presses the connect overlay's button once it offers the browser that the user started, and waits for the overlay
  // to go.
  void connect_users_browser();
  // Adds a source through the composer's picker, which stays open.
  void pick_source(std::string_view site);
  // Chooses English and only `site` as the source, as a returning user has them, and connects the user's browser.
  void use_only(std::string_view site);

  // Where the shown task's latest run keeps its files.
  Path run_dir();
  // Unfolds the shown task's posts and opens the one with this `note_id` in the viewer.
  void open_post(std::string_view note_id);
  // Lays post records into that folder, and lets the page load them.
  void archive_posts(const Json& posts);

  // The text of every element that matches, in order.
  std::vector<std::string> texts_of(std::string_view selector);
  // Waits until the text of some matching element holds `part`.
  void await_text(std::string_view selector, std::string_view part);
};

}  // namespace vemra::test
