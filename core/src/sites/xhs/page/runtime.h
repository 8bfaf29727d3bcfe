#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "media/processor.h"
#include "sites/common/page/site_page.h"

namespace vemra::xhs {

// Whether a tab that is off the site may be sent to its home page.
enum class Navigation { Forbidden, Allowed };

// The site's tab for one tool call; see SitePage. What the page does the steps in this folder report as a result with
// `ok` false; they throw only for a bad argument, and when the tab or the script fails.
class XhsPageRuntime : public SitePage {
 public:
  explicit XhsPageRuntime(const PageSession& page, const MediaProcessor* media = nullptr);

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
  std::string last_note_id_;
};

// With the call's media, if it has any.
XhsPageRuntime runtime_with(const PageSession& page, const std::optional<MediaProcessor>& media);

}  // namespace vemra::xhs
