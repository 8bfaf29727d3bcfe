// How the local tools read the paths that a model gives them.
#pragma once

#include <string_view>
#include <vector>

#include "agent/tool/context.h"
#include "util/path.h"

namespace vemra {

// The folders that a tool is confined to. Paths are judged by their text alone, so this keeps a model from straying
// and is no sandbox.
using AllowedRoots = std::vector<Path>;

// The run directory if it exists, else our own.
Path working_directory(const ToolContext& context);

// Expands "~", takes a relative path against `base`, and removes "." and ".." without looking at the disk.
Path absolutize(std::string_view path, const Path& base);

// For an absolute, normal path. Without roots every path is within.
bool within_roots(const Path& path, const AllowedRoots& roots);

}  // namespace vemra
