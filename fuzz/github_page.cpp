// A page of GitHub's site, read for its cards or its text and links. Every address that it gives is absolute https.
#include "input.h"
#include "sites/github/client/public_page.h"

namespace {

void check_addresses(const vemra::Json& value) {
  for (const auto& [key, member] : value.items()) {
    if (key == "url" && member.is_string()) {
      const auto url = vemra::Url::try_parse(member.get<std::string>());
      if (!url || url->scheme() != "https") abort();
    }
    if (member.is_structured()) check_addresses(member);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vemra::Url pages[] = {
      vemra::Url::parse("https://github.com/trending"), vemra::Url::parse("https://github.com/trending/developers"),
      vemra::Url::parse("https://github.com/topics/cli"), vemra::Url::parse("https://github.com/owner/repo")};
  if (size == 0) return 0;
  try {
    check_addresses(vemra::github::extract(pages[data[0] % std::size(pages)], vemra::text_of(data + 1, size - 1)));
  } catch (const vemra::Error&) {
  }
  return 0;
}
