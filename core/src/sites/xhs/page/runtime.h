#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra {
class MediaProcessor;
}

namespace vemra::xhs {

// Whether a tab that is off the site may be sent to its home page.
enum class Navigation { Forbidden, Allowed };

// Drives one tab of the site for the length of one tool call, on that call's task. The page steps in this folder are
// built on it. They act only by trusted input at points that the page script has just measured, and confirm each action
// by reading the page again. What the page does they report as a result with `ok` false; they throw only for a bad
// argument, and when the tab or the script fails.
class XhsPageRuntime {
 public:
  // Both must outlive the runtime. Without `media`, a read that asks for media records that there is none.
  explicit XhsPageRuntime(const PageSession& page, const MediaProcessor* media = nullptr)
      : page_(page), media_(media) {}

  const PageSession& page() const { return page_; }
  const MediaProcessor* media() const { return media_; }

  // Each runs a callable of the page script, as the package's manifest declares it. Null is no arguments.
  Json run_script(std::string_view name, const Json& arguments = {}) const;
  Json expect_object(std::string_view name, const Json& arguments = {}) const;
  Json::array_t expect_array(std::string_view name, const Json& arguments = {}) const;
  // Calls a callable every `interval` until its object `is_final` or `limit` has passed, and gives the last one.
  Json read_until(std::string_view name, Duration limit, Duration interval,
                  const std::function<bool(const Json&)>& is_final) const;

  // At the `x` and `y` of an object that a callable gave.
  void click(const Json& point) const;
  void hover(const Json& point) const;

  std::string current_url() const { return page_.current_url(); }
  void ensure_xhs(Navigation navigation = Navigation::Forbidden) const;
  // Whether the user has to sign in first. A page that has not said so after a few seconds counts as signed in.
  bool login_gate(Navigation navigation) const;
  // Asks once, and an undecided page counts as signed out.
  bool is_logged_in() const;
  // {ok, state, url, title, note_open, search, login_required}
  Json detect_state() const;

  // The note that was extracted last, or "". Extracting it again suggests that it never closed.
  const std::string& last_note_id() const { return last_note_id_; }
  void set_last_note_id(std::string id) { last_note_id_ = std::move(id); }

 private:
  const PageSession& page_;
  const MediaProcessor* media_;
  std::string last_note_id_;
};

// Whether the `ok` of a result is true.
bool is_ok(const Json& result);
// Whether two objects with `x` and `y` name the same point, give or take two pixels.
bool points_match(const Json& first, const Json& second);

}  // namespace vemra::xhs
