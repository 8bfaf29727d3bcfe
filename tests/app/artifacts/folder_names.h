#pragma once

#include <set>
#include <string>

#include "util/path.h"

namespace vemra::test {

inline std::set<std::string> names_in(const Path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

}  // namespace vemra::test
