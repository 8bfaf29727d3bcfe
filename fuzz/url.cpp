// An address from a page, a model or a setting. Its normalised form is what is sent, so that must read as itself.
#include "net/url.h"

#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = vemra::text_of(data, size);
  const auto newline = text.find('\n');
  const auto url = vemra::Url::try_parse(text.substr(0, newline));
  if (!url) return 0;
  if (vemra::Url::parse(url->str()) != *url) abort();
  (void)url->origin();
  (void)url->path_segments();
  (void)url->query_pairs();
  if (newline == std::string_view::npos) return 0;
  if (const auto resolved = url->resolve(text.substr(newline + 1))) {
    if (vemra::Url::parse(resolved->str()) != *resolved) abort();
  }
  return 0;
}
