#include "cdp/page/keys.h"

#include "util/text.h"

namespace vemra {
namespace {

constexpr KeyDefinition NAMED_KEYS[] = {
    {"Enter", 13, "\r"},   {"Tab", 9, "\t"},    {"Backspace", 8, ""},   {"Escape", 27, ""},    {"Delete", 46, ""},
    {"ArrowLeft", 37, ""}, {"ArrowUp", 38, ""}, {"ArrowRight", 39, ""}, {"ArrowDown", 40, ""}, {"Home", 36, ""},
    {"End", 35, ""},       {"PageUp", 33, ""},  {"PageDown", 34, ""},
};

}  // namespace

KeyDefinition key_definition(std::string_view name) {
  for (const KeyDefinition& key : NAMED_KEYS) {
    if (key.code == name) return key;
  }
  if (name == " ") return {"Space", ' ', name};
  if (name.size() != 1) return {name, 0, ""};
  // A punctuation mark's byte is the code of some other key: that of "." is Delete's.
  return {name, is_ascii_alphanumeric(name[0]) ? name[0] : 0, name};
}

}  // namespace vemra
