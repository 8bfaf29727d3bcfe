// The manifest of a site's skill package, which a user may write or copy from anyone. The files that it names must lie
// inside the package.
#include "input.h"
#include "sites/common/skills/manifest.h"

namespace {

void require_inside_package(const std::string& path) {
  const vemra::Path package = "/package";
  if (!vemra::is_within(package / path, package) || package / path == package) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const vemra::SiteSkillManifest manifest = vemra::parse_manifest(vemra::text_of(data, size), "manifest.json");
    for (const std::string& note : manifest.notes) require_inside_package(note);
    for (const auto& [name, tool] : manifest.browser_tools) require_inside_package(tool.path);
    (void)manifest.covers("https://www.example.test/a");
  } catch (const vemra::Error&) {
  }
  return 0;
}
