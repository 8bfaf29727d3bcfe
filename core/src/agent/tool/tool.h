#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/tool/context.h"
#include "agent/tool/result.h"
#include "util/json.h"

namespace vemra {

// What it throws reaches the model as "Error executing NAME: …". A failure that the tool can describe, such as a
// missing login, is a result with `is_error` set. Several runs may call it at once.
using ToolFunction = std::function<ToolResult(const Json& input, const ToolContext& context)>;

// One action that the model can take. A tool is a plain value: to wrap one, copy it and replace its `call`.
struct Tool {
  std::string name;
  std::string description;
  // A JSON Schema object.
  Json input_schema;
  // Offered whatever sites are enabled.
  bool always_available = false;
  // The site that must be enabled for the tool to be offered, if there is one.
  std::string defer_until_site;
  ToolFunction call;
  // Optional: adds the tool's defaults to an input.
  std::function<Json(Json input)> fill_defaults;

  bool is_available(const ToolContext& context) const;
  // The input as `call` receives it and as the records show it.
  Json effective_input(const Json& input) const;
};

using Tools = std::vector<Tool>;

// Makes a tool of an embedded JSON file that holds `name`, `description` and `input_schema`, and if need be
// `always_available` and `defer_until_site`:
//
//   make_tool(embedded::X_TOOLS.at("search.json"), std::bind_front(search, page))
Tool make_tool(std::string_view definition, ToolFunction call);

// The first tool with exactly this name, or null.
const Tool* find_tool(const Tools& tools, std::string_view name);

}  // namespace vemra
