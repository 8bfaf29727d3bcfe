// A browser profile's DevToolsActivePort, which any program of the user may write. What it names is only ever a port
// of this machine.
#include "cdp/connection/discovery.h"
#include "input.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = vemra::text_of(data, size);
  const auto url = vemra::parse_active_port(text);
  if (!url) return 0;
  const auto port = vemra::parse_number<uint16_t>(vemra::trim(vemra::split_lines(text).at(0)));
  if (url->scheme() != "ws" || url->host() != "127.0.0.1" || url->port_or_default() != port) abort();
  if (!url->path().starts_with('/') || url->str() != vemra::Url::parse(url->str()).str()) abort();
  return 0;
}
