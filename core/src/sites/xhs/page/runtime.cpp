#include "sites/xhs/page/runtime.h"

#include <cmath>

#include "async/sleep.h"
#include "sites/common/skills/browser_tool.h"
#include "sites/xhs/entities/addresses.h"
#include "util/error.h"

namespace vemra::xhs {
namespace {

constexpr Duration SIDEBAR_WAIT = 6s;
constexpr double POINT_TOLERANCE = 2;

double coordinate(const Json& point, std::string_view axis) {
  return number_at(point, axis).value_or(0);
}

Json expect_kind(Json value, std::string_view kind, std::string_view callable) {
  if (value.type_name() == kind) return value;
  throw Error("XHS page script {} returned {}, expected {}", callable, value.is_boolean() ? "bool" : value.type_name(),
              kind);
}

}  // namespace

Json XhsPageRuntime::run_script(std::string_view name, const Json& arguments) const {
  return run_site_browser_tool(page_, {.site = SITE_ID, .tool = name, .arguments = arguments});
}

Json XhsPageRuntime::expect_object(std::string_view name, const Json& arguments) const {
  return expect_kind(run_script(name, arguments), "object", name);
}

Json::array_t XhsPageRuntime::expect_array(std::string_view name, const Json& arguments) const {
  return expect_kind(run_script(name, arguments), "array", name).get<Json::array_t>();
}

void XhsPageRuntime::click(const Json& point) const {
  page_.click(coordinate(point, "x"), coordinate(point, "y"));
}

void XhsPageRuntime::hover(const Json& point) const {
  page_.mouse_move(coordinate(point, "x"), coordinate(point, "y"));
}

void XhsPageRuntime::ensure_xhs(Navigation navigation) const {
  const std::string url = current_url();
  if (is_xhs_url(url)) return;
  if (navigation == Navigation::Forbidden)
    throw Error("Current page is not Xiaohongshu: {}", url.empty() ? "unknown" : url);
  page_.navigate(xhs_home_url());
}

bool XhsPageRuntime::login_gate(Navigation navigation) const {
  ensure_xhs(navigation);
  const auto is_decided = [](const Json& state) { return state.contains("login") && state["login"] != "unknown"; };
  return text_at(read_until("loginState", SIDEBAR_WAIT, 200ms, is_decided), "login") == "out";
}

bool XhsPageRuntime::is_logged_in() const {
  return text_at(expect_object("loginState"), "login") == "in";
}

Json XhsPageRuntime::detect_state() const {
  ensure_xhs();
  return expect_object("pageState");
}

Json XhsPageRuntime::read_until(std::string_view name, Duration limit, Duration interval,
                                const std::function<bool(const Json&)>& is_final) const {
  Json reading;
  poll_until(limit, interval, [&] { return is_final(reading = expect_object(name)); });
  return reading;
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

}  // namespace vemra::xhs
