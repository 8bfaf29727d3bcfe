#pragma once

#include "util/json.h"

namespace vemra {

// Shortens the reply to "Accessibility.getFullAXTree" to {nodes: [{id, role, name, value, states, children}]}, without
// ignored nodes, inline text boxes and empty members. `children` may still name nodes that were left out.
Json compact_ax_tree(const Json& reply);

}  // namespace vemra
