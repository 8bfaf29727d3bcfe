// The manifest of a site's skill package, which a user may write or copy from anyone.
#include "input.h"
#include "sites/common/skills/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)vemra::parse_manifest(vemra::text_of(data, size), "manifest.json");
  } catch (const vemra::Error&) {
  }
  return 0;
}
