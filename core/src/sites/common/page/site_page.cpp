#include "sites/common/page/site_page.h"

#include <cmath>

#include "async/sleep.h"
#include "sites/common/skills/browser_tool.h"
#include "util/error.h"

namespace vemra {
namespace {

constexpr double POINT_TOLERANCE = 2;

double coordinate(const Json& point, std::string_view axis) {
  return number_at(point, axis).value_or(0);
}

Json expect_kind(Json value, std::string_view kind, std::string_view label, std::string_view callable) {
  if (value.type_name() == kind) return value;
  throw Error("{} page script {} returned {}, expected {}", label, callable,
              value.is_boolean() ? "bool" : value.type_name(), kind);
}

}  // namespace

Json SitePage::run_script(std::string_view name, const Json& arguments) const {
  return run_site_browser_tool(page_, {.site = site_, .tool = name, .arguments = arguments});
}

Json SitePage::expect_object(std::string_view name, const Json& arguments) const {
  return expect_kind(run_script(name, arguments), "object", label_, name);
}

Json::array_t SitePage::expect_array(std::string_view name, const Json& arguments) const {
  return expect_kind(run_script(name, arguments), "array", label_, name).get<Json::array_t>();
}

Json SitePage::read_until(std::string_view name, Duration limit, Duration interval,
                          const std::function<bool(const Json&)>& is_final) const {
  Json reading;
  poll_until(limit, interval, [&] { return is_final(reading = expect_object(name)); });
  return reading;
}

void SitePage::click(const Json& point) const {
  page_.click(coordinate(point, "x"), coordinate(point, "y"));
}

void SitePage::hover(const Json& point) const {
  page_.mouse_move(coordinate(point, "x"), coordinate(point, "y"));
}

std::string url_if_readable(const PageSession& page) {
  try {
    return page.current_url();
  } catch (const std::exception&) {
    return "";
  }
}

bool is_ok(const Json& result) {
  return is_true_at(result, "ok");
}

bool points_match(const Json& first, const Json& second) {
  const auto agree_on = [&](std::string_view axis) {
    return std::abs(coordinate(first, axis) - coordinate(second, axis)) <= POINT_TOLERANCE;
  };
  return agree_on("x") && agree_on("y");
}

std::optional<Json> verified_write_target(const Json& target, std::string_view id_field, std::string_view expected_id) {
  const auto x = number_at(target, "x");
  const auto y = number_at(target, "y");
  if (!is_ok(target) || !is_true_at(target, "hit_owned") || !x || !y) return std::nullopt;
  if (const auto id = member(target, id_field); !id.is_string() || id.get_ref<const std::string&>() != expected_id) {
    return std::nullopt;
  }
  return Json{{"x", *x}, {"y", *y}};
}

}  // namespace vemra
