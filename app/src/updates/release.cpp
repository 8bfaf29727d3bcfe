/*
 * Picks this platform's download out of a release manifest and compares versions by their three
 * numbers. A missing required text or a malformed version throws, so a `Release` from here has its
 * version, address and signature.
 */
#include "updates/release.h"

#include "util/error.h"
#include "util/text.h"

namespace vemra {
namespace {

std::string required_text(const Json& object, std::string_view key) {
  auto text = non_blank_at(object, key);
  if (!text) throw Error("the release manifest has no `{}` for {}", key, release_platform());
  return std::move(*text);
}

// What follows the three numbers never makes a version newer than the release that has the same three.
std::vector<uint64_t> version_numbers(std::string_view version) {
  // Cuts off any pre-release or build suffix: "v1.4.0-beta" becomes "1.4.0" and so equals that
  // release.
  const std::string_view core = trim_start(version.substr(0, version.find_first_of("-+")), "v");
  const auto parts = split(core, ".");
  std::vector<uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = parse_number<uint64_t>(part);
    if (!number || parts.size() != 3) throw Error("{} is not a semantic version", in_quotes(version));
    numbers.push_back(*number);
  }
  return numbers;
}

}  // namespace

std::string_view release_platform() {
  return "linux-" PROCESSOR;
}

Release read_release(const Json& manifest) {
  // A manifest without `platforms` is itself read as the download, with `url` and `signature` at
  // its top level.
  const Json& download = manifest.contains("platforms") ? member(manifest, "platforms", release_platform()) : manifest;
  return {.version = required_text(manifest, "version"),
          .notes = string_at(manifest, "notes"),
          .url = required_text(download, "url"),
          .signature = required_text(download, "signature")};
}

bool is_newer_version(std::string_view offered, std::string_view running) {
  // Vectors compare number by number from the left, so 1.10.0 is newer than 1.9.3, and equal
  // versions are not newer.
  return version_numbers(offered) > version_numbers(running);
}

}  // namespace vemra
