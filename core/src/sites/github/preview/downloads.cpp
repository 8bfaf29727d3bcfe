/*
 * Fetches what a README preview needs: the HTML that GitHub renders for a repository, and the
 * images it shows. Both go through `fetch`, which applies a set of `Rules` for time, size and
 * redirects and turns a breach into the matching message. The README is returned as text, while an
 * image is stored under the entry's directory and found there again the next time.
 */
#include "sites/github/preview/downloads.h"

#include "formats/bmp.h"
#include "formats/image.h"
#include "net/download.h"
#include "sites/github/addresses.h"
#include "sites/github/client/token.h"
#include "sites/github/client/transport.h"
#include "util/digest.h"
#include "util/text.h"

namespace vemra::github {
namespace {

// `may_redirect_to` judges redirect targets alone; the first address is the caller's to check.
struct Rules {
  Duration limit;
  uint64_t max_bytes;
  const char* too_large;
  int max_redirects;
  bool (*may_redirect_to)(const Url&);
  const char* bad_redirect;
};

constexpr Rules README_RULES{35s, 4 << 20,        "README exceeds preview size limit",
                             2,   is_on_api_host, "Unexpected README redirect"};
constexpr Rules IMAGE_RULES{25s, 20 << 20,      "Image exceeds 20 MiB",
                            4,   media_allowed, "Image redirect outside GitHub media hosts"};

HttpResponse fetch(HttpRequest request, const Rules& rules) {
  int redirects = 0;
  request.headers.emplace_back("User-Agent", "vemra-github-preview/0.1");
  request.timeout = rules.limit;
  request.max_body_bytes = rules.max_bytes;
  // Either allows the redirect or throws, so a refusal carries the message of the rules. With a
  // maximum of 2, the third redirect fails even if its host is allowed. The captured references
  // stay valid because `http_send` finishes within this function.
  request.allow_redirect = [&](const Url& target) {
    if (++redirects <= rules.max_redirects && rules.may_redirect_to(target)) return true;
    throw TransportError(TransportError::Kind::Redirect, request.url, rules.bad_redirect);
  };
  try {
    HttpResponse response = http_send(request);
    if (!response.is_success()) throw HttpStatusError(response);
    return response;
  } catch (const BodyTooLarge&) {
    throw Error(rules.too_large);
  }
}

// An SVG is text, so it is known by its declared type and must contain an `<svg` tag. Other
// formats are told by their bytes, whatever type the server declared. A BMP gets the extension
// `img`.
std::string_view extension_of(const HttpResponse& image) {
  if (header(image, "content-type").value_or("").starts_with("image/svg+xml")) {
    if (!is_valid_utf8(image.body) || !contains(image.body, "<svg")) throw Error("Invalid SVG");
    return "svg";
  }
  switch (image_format(image.body)) {
    case ImageFormat::Png:
      return "png";
    case ImageFormat::Jpeg:
      return "jpg";
    case ImageFormat::Gif:
      return "gif";
    case ImageFormat::WebP:
      return "webp";
    default:
      break;
  }
  if (!is_bmp(image.body)) throw Error("The image format could not be determined");
  return "img";
}

}  // namespace

std::string rendered_readme(std::string_view repository) {
  HttpRequest request{.url = api_url(fmt::format("/repos/{}/readme", repository)),
                      .headers = {{"Accept", "application/vnd.github.html+json"}}};
  const auto credential = token();
  if (credential) request.credentials = {bearer(*credential)};
  std::string html;
  try {
    html = fetch(std::move(request), README_RULES).body;
  } catch (const HttpStatusError& refused) {
    // A 401 means the credential was turned down, so the next `token` call asks `gh` again. This
    // request is not repeated; the caller still gets the error.
    if (credential && refused.status() == 401) forget_login();
    throw;
  }
  if (!is_valid_utf8(html)) throw Error("README is not UTF-8 text");
  // The endpoint can also answer with JSON or raw text, which must not pass for HTML.
  if (!trim_start(html).starts_with('<')) throw Error("GitHub did not return rendered README HTML");
  return html;
}

Path download_image(const Path& entry_dir, std::string_view source_url) {
  const Url url = Url::parse(source_url);
  // `IMAGE_RULES` covers redirects, so the first address has to be checked here.
  if (!media_allowed(url)) throw Error("Image outside GitHub media hosts");
  // The name is a hash of the address, so one address maps to one file. The stem is copied because
  // `replace_extension` changes the path it is called on.
  const auto file_with = [stem = entry_dir / "images" / sha256_hex(source_url)](std::string_view extension) {
    return Path(stem).replace_extension(extension);
  };
  // The format is unknown until the download, so each extension that `extension_of` can return is
  // tried. One missing here would make such images download every time.
  for (const std::string_view extension : {"png", "jpg", "gif", "webp", "svg", "img"}) {
    if (fs::is_regular_file(file_with(extension))) return file_with(extension);
  }
  const HttpResponse image = fetch({.url = url.str()}, IMAGE_RULES);
  // Throws for an unknown format before anything is written, so no file is left that a later call
  // would take for an image.
  const Path file = file_with(extension_of(image));
  write_file(file, image.body);
  return file;
}

}  // namespace vemra::github
