// The update feed's manifest, with the signature that it carries for the executable.
#include "input.h"
#include "updates/minisign.h"
#include "updates/release.h"

namespace {

// The key that signed "content" for the seeds, so that the fuzzer can reach past the check of the signature.
constexpr std::string_view PUBLIC_KEY =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzc1OEM2NzI3QkQ3RTU4MgpSV1NDNWRkN2NzWllOK20zYXlvQmRyNDhsZjdT"
    "ZUVSQ0xiUjNremRGaTZ0MC9qM3hjY2Vjd0xETAo=";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto manifest = vemra::try_parse_json(vemra::text_of(data, size));
  if (!manifest) return 0;
  try {
    const vemra::Release release = vemra::read_release(*manifest);
    (void)vemra::is_newer_version(release.version, "0.1.0");
    vemra::verify_minisign("content", {.public_key = PUBLIC_KEY, .signature = release.signature});
  } catch (const vemra::Error&) {
  }
  return 0;
}
