#pragma once

#include <functional>
#include <string>

#include "agent/tool/tool.h"

namespace vemra {

// What a higher layer adds to every run, whatever its sources.
struct RunExtension {
  std::function<Tools(const Path& conversation_dir)> tools;
  // One section of the run's instructions.
  std::string instructions;
};

}  // namespace vemra
