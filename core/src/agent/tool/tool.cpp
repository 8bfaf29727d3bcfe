/*
 * Makes tools from JSON definitions, finds them by name, and decides whether one is offered and
 * what input it gets.
 */
#include "agent/tool/tool.h"

#include <algorithm>

namespace vemra {

bool Tool::is_available(const ToolContext& context) const {
  // A tool that names a site and is not always available waits until `enable_site` has been called
  // with exactly that name.
  return always_available || defer_until_site.empty() || context.site_enabled(defer_until_site);
}

Json Tool::effective_input(const Json& input) const {
  return fill_defaults ? fill_defaults(input) : input;
}

Tool make_tool(std::string_view definition, ToolFunction call) {
  Json fields = parse_json(definition);
  // `at` throws when one of these three fields is absent. `fill_defaults` is left empty, so
  // `effective_input` returns the input unchanged until someone sets it.
  return {.name = fields.at("name"),
          .description = fields.at("description"),
          .input_schema = std::move(fields.at("input_schema")),
          .always_available = is_true_at(fields, "always_available"),
          .defer_until_site = text_at(fields, "defer_until_site"),
          .call = std::move(call)};
}

const Tool* find_tool(const Tools& tools, std::string_view name) {
  const auto found = std::ranges::find(tools, name, &Tool::name);
  // Points into `tools`, so it is valid just as long as that list is neither changed nor
  // destroyed.
  return found == tools.end() ? nullptr : &*found;
}

}  // namespace vemra
