#pragma once

#include <string_view>

namespace vemra {

struct KeyDefinition {
  std::string_view code;
  int key_code = 0;
  // What pressing the key types, if anything.
  std::string_view text;
};

// An unknown name is a key without a code or a text. The result may refer to `name`.
KeyDefinition key_definition(std::string_view name);

}  // namespace vemra
