#include "cdp/snapshots/ax_tree.h"

namespace vemra {
namespace {

// The protocol wraps each value in an object that also gives its type.
const Json* unwrapped(const Json& holder, std::string_view key) {
  const Json& wrapper = member(holder, key);
  return wrapper.contains("value") ? &wrapper["value"] : nullptr;
}

Json states_of(const Json& node) {
  Json states = Json::object();
  for (const Json& property : array_at(node, "properties")) {
    const auto name = string_at(property, "name");
    const Json* value = unwrapped(property, "value");
    if (name && value && *value != false && *value != "") states[*name] = *value;
  }
  return states;
}

Json compact_ax_node(const Json& node) {
  Json compact = Json::object();
  if (node.contains("nodeId")) compact["id"] = node["nodeId"];
  if (const Json* role = unwrapped(node, "role")) compact["role"] = *role;
  for (const char* key : {"name", "value"}) {
    if (const Json* text = unwrapped(node, key); text && *text != "") compact[key] = *text;
  }
  if (Json states = states_of(node); !states.empty()) compact["states"] = std::move(states);
  if (const auto& children = array_at(node, "childIds"); !children.empty()) compact["children"] = children;
  return compact;
}

}  // namespace

Json compact_ax_tree(const Json& reply) {
  Json::array_t nodes;
  for (const Json& node : array_at(reply, "nodes")) {
    if (is_true_at(node, "ignored") || member(node, "role", "value") == "InlineTextBox") continue;
    nodes.push_back(compact_ax_node(node));
  }
  return {{"nodes", std::move(nodes)}};
}

}  // namespace vemra
