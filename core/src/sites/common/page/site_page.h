#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cdp/page/page_session.h"
#include "util/json.h"

namespace vemra {

class MediaProcessor;

// Drives one tab of a site for the length of one tool call, on that call's task, through the callables of the site's
// page script. A site's page steps are built on it: they act only by trusted input at points that the script has just
// measured, and confirm each action by reading the page again.
class SitePage {
 public:
  // Both must outlive it. Without `media`, a read that asks for media records that there is none. `label` names the
  // site in errors, as in "TikTok page script …"; it defaults to the site's id.
  SitePage(std::string_view site, const PageSession& page, const MediaProcessor* media = nullptr,
           std::string_view label = "")
      : site_(site), label_(label.empty() ? site : label), page_(page), media_(media) {}

  std::string_view site() const { return site_; }
  std::string_view label() const { return label_; }
  const PageSession& page() const { return page_; }
  const MediaProcessor* media() const { return media_; }
  std::string current_url() const { return page_.current_url(); }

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

 private:
  std::string_view site_;
  std::string_view label_;
  const PageSession& page_;
  const MediaProcessor* media_;
};

// The tab's address, or "" when it cannot be read.
std::string url_if_readable(const PageSession& page);
// Whether the `ok` of a result is true.
bool is_ok(const Json& result);
// The point {x, y} of a page script's write target, only when the script's hit test landed on the control that it owns
// and the target is the one asked for: its `id_field` names `expected_id`.
std::optional<Json> verified_write_target(const Json& target, std::string_view id_field, std::string_view expected_id);
// Whether two objects with `x` and `y` name the same point, give or take two pixels.
bool points_match(const Json& first, const Json& second);

}  // namespace vemra
