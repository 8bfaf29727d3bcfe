// The addresses, ids and names that the sites take from the model and read from their tabs. Every address that a site
// makes of one to open in the browser is https on that site, and whatever it takes apart comes from the text given.
#include <arpa/inet.h>

#include "config/hosts.h"
#include "input.h"
#include "net/host_match.h"
#include "sites/dy/entities/addresses.h"
#include "sites/instagram/addresses.h"
#include "sites/linkedin/addresses.h"
#include "sites/tiktok/entities/addresses.h"
#include "sites/web/public_url.h"
#include "sites/weixin/article_url.h"
#include "sites/x/addresses.h"
#include "util/text.h"

namespace {

using Make = std::string (*)(std::string_view);

// What `make` gives for the text, if it takes it, lies on `domains`.
void check_made(Make make, std::string_view text, const std::vector<std::string>& domains) {
  // Declared outside the try, so that the host check below runs outside it too. Only an Error from
  // `make` counts as a refusal of the text.
  std::string made;
  try {
    made = make(text);
  } catch (const vemra::Error&) {
    // A refusal is a proper outcome: the text is arbitrary, and there is no address to check.
    return;
  }
  if (!vemra::url_matches_https_host_suffixes(made, domains)) abort();
}

// The part must stand in the text as one unbroken run of the same characters. For the text "a/123"
// the part "123" passes, while "124" aborts, since it must have been made up or altered on the
// way.
void check_part(std::string_view part, std::string_view text) {
  if (!vemra::contains(text, part)) abort();
}

void read_x(std::string_view text) {
  check_made(vemra::x::x_post_url, text, {std::string(vemra::hosts::X)});
  (void)vemra::x::x_post_id(text);
  try {
    (void)vemra::x::x_profile_tab(text);
    (void)vemra::x::parse_x_profile(text);
  } catch (const vemra::Error&) {
  }
  (void)vemra::x::x_search_url(text, "latest");
  (void)vemra::x::normalize_label(text);
}

void read_instagram(std::string_view text) {
  const std::vector<std::string> site = {std::string(vemra::hosts::INSTAGRAM)};
  check_made(vemra::instagram::instagram_post_url, text, site);
  check_made(vemra::instagram::instagram_profile_url, text, site);
  (void)vemra::instagram::instagram_post_shortcode(text);
  (void)vemra::instagram::valid_instagram_username(text);
}

void read_linkedin(std::string_view text) {
  const std::vector<std::string> site = {std::string(vemra::hosts::LINKEDIN)};
  // This one refuses by giving no value instead of throwing, so it doesn't fit check_made. Here an
  // Error would escape and count as a crash.
  if (const auto url = vemra::linkedin::linkedin_https_url(text);
      url && !vemra::url_matches_https_host_suffixes(*url, site))
    abort();
  check_made(vemra::linkedin::linkedin_profile_url, text, site);
  check_made(vemra::linkedin::linkedin_post_url, text, site);
  check_made(vemra::linkedin::linkedin_activity_url, text, site);
  // linkedin_company_url takes a second argument, so a lambda fixes it to true. It must capture
  // nothing, or it would no longer convert to the plain function pointer that Make is.
  check_made([](std::string_view company) { return vemra::linkedin::linkedin_company_url(company, true); }, text, site);
  try {
    (void)vemra::linkedin::linkedin_slug(text);
    (void)vemra::linkedin::linkedin_search_url("all", text);
  } catch (const vemra::Error&) {
  }
  (void)vemra::linkedin::linkedin_post_id_from_url(text);
}

void read_tiktok(std::string_view text) {
  const std::vector<std::string> site = {std::string(vemra::hosts::TIKTOK)};
  check_made(vemra::tiktok::tiktok_video_url, text, site);
  check_made(vemra::tiktok::tiktok_author_url, text, site);
  // The result is a parsed Url, so it is written out again with str() and the check sees the
  // address as it would be used, not the text as it came.
  if (const auto url = vemra::tiktok::parse_tiktok_url(text);
      url && !vemra::url_matches_https_host_suffixes(url->str(), site))
    abort();
  // The id and the handle are taken out of the text, not built from it, so they are checked
  // against the text itself and not against a host.
  check_part(vemra::tiktok::extract_video_id(text), text);
  check_part(vemra::tiktok::extract_handle(text), text);
  (void)vemra::tiktok::tiktok_search_matches(text, vemra::tiktok::tiktok_search_url(text));
  (void)vemra::tiktok::tiktok_search_matches(vemra::tiktok::tiktok_search_url(text), text);
}

void read_douyin(std::string_view text) {
  // Two domains are accepted here, where the other sites have one: an address may lie on either of
  // them.
  const std::vector<std::string> site = {std::string(vemra::hosts::DOUYIN), std::string(vemra::hosts::DOUYIN_SHARING)};
  check_made(vemra::dy::douyin_video_url, text, site);
  check_made(vemra::dy::douyin_author_url, text, site);
  if (const auto url = vemra::dy::parse_douyin_url(text);
      url && !vemra::url_matches_https_host_suffixes(url->str(), site))
    abort();
  check_part(vemra::dy::extract_video_id(text), text);
  check_part(vemra::dy::extract_author_id(text), text);
  check_made(vemra::dy::douyin_search_url, text, site);
}

// Only addresses whose host is an address already: a name would be asked of the resolver.
void read_public_address(std::string_view text) {
  const auto url = vemra::Url::try_parse(text);
  if (!url) return;
  // An IPv6 host stands in brackets within a URL, but inet_pton wants it bare: "[::1]" has to
  // become "::1".
  const std::string host(vemra::trim(url->host(), "[]"));
  // Sixteen bytes hold an IPv6 address, the longer of the two kinds. The bytes themselves are
  // never read; only the return value of inet_pton matters.
  uint8_t bytes[16];
  if (inet_pton(AF_INET, host.c_str(), bytes) != 1 && inet_pton(AF_INET6, host.c_str(), bytes) != 1) return;
  try {
    (void)vemra::web::validate_public_url(text);
  } catch (const vemra::Error&) {
  }
}

}  // namespace

// Each site gets the same text, whichever site it was meant for, so addresses of one site also
// test how the others refuse them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = vemra::text_of(data, size);
  read_x(text);
  read_instagram(text);
  read_linkedin(text);
  read_tiktok(text);
  read_douyin(text);
  try {
    // It throws when it refuses the text, so the lines below run only for an address that it
    // accepted. That address must be https, and its host must be one of the two named.
    vemra::weixin::validate_article_url(text);
    const vemra::Url url = vemra::Url::parse(text);
    if (url.scheme() != "https" ||
        !vemra::is_one_of(url.host(), {vemra::hosts::WEIXIN_SEARCH, vemra::hosts::WEIXIN_ARTICLES}))
      abort();
  } catch (const vemra::Error&) {
  }
  read_public_address(text);
  return 0;
}
