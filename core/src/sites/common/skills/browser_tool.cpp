/*
 * Turns a call that names a site and a tool into a JavaScript expression, evaluates it in the tab
 * and hands back the JSON it yields. First the skill must exist, declare the tool and cover the
 * tab's current address, and the arguments must fit the declared schema. The script is read and
 * the expression built after these checks, so a refused call never reaches the page. The result
 * then goes through the same type check as the arguments.
 */
#include "sites/common/skills/browser_tool.h"

#include "sites/common/skills/store.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

void validate_value_against_schema(const Json& value, const Json& schema, std::string_view path) {
  const std::string& type = text_at(schema, "type");
  // JSON type names know no "integer", so that one is tested apart: 3 passes as integer and as
  // number, 3.5 as number alone. What an array or object holds is not looked into.
  if (type == "integer" ? value.is_number_integer() : type == value.type_name()) return;
  throw Error("{} must be {}, got {}", path, type, value.type_name());
}

void validate_tool_arguments(const BrowserToolCall& call, const BrowserToolDefinition& definition) {
  const std::string tool = in_quotes(call.tool);
  if (!call.arguments.is_null() && !call.arguments.is_object())
    throw Error("browser tool {} arguments must be an object", tool);
  // Null arguments iterate like an empty object and contain nothing, so they pass here but fail
  // below if the tool has a required argument.
  for (const auto& [name, value] : call.arguments.items()) {
    if (!definition.args.contains(name))
      throw Error("browser tool {} received undeclared argument {}", tool, in_quotes(name));
  }
  for (const auto& [name, schema] : definition.args.items()) {
    if (call.arguments.contains(name)) {
      validate_value_against_schema(call.arguments[name], schema,
                                    fmt::format("browserTools.{}.args.{}", call.tool, name));
    } else if (is_true_at(schema, "required")) {
      throw Error("browser tool {} is missing required argument {}", tool, in_quotes(name));
    }
  }
}

// All that is put into the expression is the package's script, a validated name, or JSON.
std::string browser_tool_expression(const BrowserToolCall& call, const BrowserToolDefinition& definition,
                                    std::string_view script) {
  const std::string marker = in_quotes(fmt::format("{}/{}", call.site, call.tool));
  // The line break keeps a comment at the script's end from swallowing the bracket.
  const std::string declaration =
      definition.binding ? fmt::format(
                               "{}\n// VEMRA_SITE_SKILL: {}\nconst __vemraBrowserTools = {};\nconst __vemraBrowserTool "
                               "= __vemraBrowserTools[{}];",
                               script, marker, *definition.binding, in_quotes(*definition.callable))
                         : fmt::format("const __vemraBrowserTool = ({}\n);\n// VEMRA_SITE_SKILL: {}", script, marker);
  // With null arguments, a bound callable is called with nothing at all, while a bare function
  // expression gets an empty object and can read fields from it without testing for undefined.
  const std::string_view no_arguments = definition.binding ? "" : "{}";
  return fmt::format(
      "(async () => {{\n{}\n"
      "if (typeof __vemraBrowserTool !== 'function') {{\n"
      "throw new Error('Site browser tool is not callable: ' + {});\n}}\n"
      "return await __vemraBrowserTool({});\n}})()",
      declaration, marker, call.arguments.is_null() ? std::string(no_arguments) : to_json_text(call.arguments));
}

}  // namespace

Json run_site_browser_tool(const PageSession& page, const BrowserToolCall& call) {
  const LoadedSiteSkill skill = find_site_skill(call.site);
  const auto declared = skill.manifest->browser_tools.find(call.tool);
  if (declared == skill.manifest->browser_tools.end()) {
    throw Error("browser tool {} is not declared by site skill {}", in_quotes(call.tool), in_quotes(call.site));
  }
  if (const std::string url = page.current_url(); !skill.manifest->covers(url)) {
    throw Error("current page {} is outside site skill {} domains", in_quotes(url), in_quotes(call.site));
  }
  const BrowserToolDefinition& definition = declared->second;
  validate_tool_arguments(call, definition);

  const std::string expression = browser_tool_expression(call, definition, skill.read_resource(definition.path));
  Json result = definition.action ? page.evaluate_action(expression) : page.evaluate_json(expression);
  // The script may return anything. A tool declared as "array" that yields null fails here, before
  // a caller iterates over the result.
  validate_value_against_schema(result, definition.returns, fmt::format("browserTools.{}.returns", call.tool));
  return result;
}

}  // namespace vemra
