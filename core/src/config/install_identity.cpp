/*
 * Gives an installation a lasting UUID: the stored one if it has the right shape, else a new one
 * that is written for later calls.
 */
#include "config/install_identity.h"

#include <algorithm>

#include "util/json_file.h"
#include "util/log.h"
#include "util/random.h"
#include "util/text.h"

namespace vemra {
namespace {

bool is_uuid(std::string_view text) {
  constexpr std::string_view SHAPE = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  // Unequal lengths already fail here, so an empty or longer text is no UUID.
  return std::ranges::equal(text, SHAPE, [](char actual, char expected) {
    return expected == '-' ? actual == '-' : is_ascii_hex_digit(actual);
  });
}

}  // namespace

std::string load_or_create_install_id(const Path& directory) {
  const Path path = directory / "telemetry/identity.json";
  const auto stored = non_blank_at(try_read_json_file(path).value_or(Json()), "install_id");
  // Anything malformed is replaced below.
  if (stored && is_uuid(*stored)) return *stored;

  std::string id = new_uuid();
  log_failure("failed to store the install id", [&] { write_file(path, to_json_text(Json{{"install_id", id}})); });
  return id;
}

}  // namespace vemra
