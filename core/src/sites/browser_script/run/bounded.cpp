#include "sites/browser_script/run/bounded.h"

#include "embedded/browser_script_files.h"
#include "util/error.h"

namespace vemra::browser_script {
namespace {

constexpr size_t MAX_RESULT_BYTES = 4 * 1024 * 1024;

// The script stands on lines of its own, because its last one may be a comment.
std::string bounded_expression(std::string_view label, std::string_view parameters, std::string_view script,
                               std::string_view arguments, std::string_view source_name) {
  return fmt::format("({}).run('{}', {}, async function ({}) {{\n{}\n}}, {})\n//# sourceURL={}",
                     embedded::BROWSER_SCRIPT_FILES.at("run/scripts/bounded.js"), label, MAX_RESULT_BYTES, parameters,
                     script, arguments, source_name);
}

}  // namespace

std::string bounded_program_expression(std::string_view script, const Json& input) {
  return bounded_expression("browser script", "input, vemra", script,
                            to_json_text(input) + ", window.__vemraBridge.api", "vemra-browser-script.js");
}

std::string bounded_page_expression(std::string_view script, const Json& input) {
  return bounded_expression("page script", "input", script, to_json_text(input), "vemra-page-evaluate.js");
}

Json decode_bounded_result(const Json& value) {
  if (!value.is_string()) throw Error("bounded browser script returned a non-string payload");
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() > MAX_RESULT_BYTES) {
    throw Error("browser script result is too large: {} bytes (maximum {})", text.size(), MAX_RESULT_BYTES);
  }
  Json result = with_context("browser script returned invalid serialized JSON", [&] { return parse_json(text); });
  if (const auto message = string_at(result, "__vemra_browser_error__")) throw Error(*message);
  return result;
}

}  // namespace vemra::browser_script
