/*
 * Answers requests under the window's own scheme, either with the page's embedded files or with
 * local files. `serve` picks the source by the address prefix. Embedded files are answered at
 * once, while local ones are opened on a work queue and answered back on the main loop. Every
 * reply goes out through `finish`.
 */
#include "window/app_scheme.h"

#include <fcntl.h>
#include <gio/gunixinputstream.h>

#include "util/encoding.h"
#include "util/log.h"
#include "util/text.h"
#include "window/addresses.h"

namespace vemra {
namespace {

struct ContentType {
  std::string_view extension;
  const char* name;
};

constexpr ContentType MEDIA_TYPES[] = {
    {".png", "image/png"},   {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},     {".gif", "image/gif"},
    {".webp", "image/webp"}, {".avif", "image/avif"}, {".svg", "image/svg+xml"},   {".mp4", "video/mp4"},
    {".m4v", "video/mp4"},   {".webm", "video/webm"}, {".mov", "video/quicktime"},
};

// Never given to a local file, which could then run as part of the page.
constexpr ContentType PAGE_TYPES[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
};

// The tables hold lower-case extensions and the path's own is lowered to match, so "photo.JPG"
// gives "image/jpeg".
const char* type_of(const Path& path, std::span<const ContentType> types, const char* fallback) {
  const auto found = std::ranges::find(types, to_ascii_lower(path.extension().native()), &ContentType::extension);
  return found == types.end() ? fallback : found->name;
}

const char* media_type_of(const Path& path) {
  return type_of(path, MEDIA_TYPES, "application/octet-stream");
}

struct Reply {
  int status = 200;
  const char* content_type = "text/plain";
  Owned<GInputStream> body{g_memory_input_stream_new()};
};

void finish(WebKitURISchemeRequest* request, const Reply& reply) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", reply.content_type);
  // Keeps WebKit from guessing a type from the content, so that the declared one holds,
  // "application/octet-stream" included.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");

  // A length of -1 means unknown: WebKit reads the stream to its end.
  const Owned<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(reply.body.get(), -1));
  webkit_uri_scheme_response_set_status(response.get(), reply.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), reply.content_type);
  // The response takes over `headers`, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

Reply local_file_reply(const LocalFileScope& scope, const Path& path) {
  try {
    const Descriptor file = scope.open(path);
    // The stream closes the descriptor it is given, so it gets a duplicate of its own, which stays
    // open after `file` is gone. F_DUPFD_CLOEXEC keeps that duplicate from being inherited by
    // programs started later.
    Owned<GInputStream> body(g_unix_input_stream_new(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0), true));
    return {.content_type = media_type_of(path), .body = std::move(body)};
  } catch (const std::exception& failure) {
    // The page gets the same empty 403 whatever went wrong; the reason goes only to the log.
    log_debug("local file refused: {}", failure.what());
    return {.status = SOUP_STATUS_FORBIDDEN};
  }
}

}  // namespace

AppScheme::AppScheme(WebKitWebContext* context, MainLoop& loop, const EmbeddedFiles& page,
                     const LocalFileScope& local_files)
    : loop_(loop), page_(page), local_files_(local_files) {
  const WebKitURISchemeRequestCallback on_request = [](WebKitURISchemeRequest* request, void* self) {
    static_cast<AppScheme*>(self)->serve(request);
  };
  webkit_web_context_register_uri_scheme(context, APP_SCHEME, on_request, this, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), APP_SCHEME);
}

void AppScheme::serve(WebKitURISchemeRequest* request) {
  std::string_view url = webkit_uri_scheme_request_get_uri(request);
  // Cut before decoding, so that an encoded "%3F" or "%23" in a file name is kept as part of the
  // name.
  url = url.substr(0, url.find_first_of("?#"));

  if (const auto path = strip_prefix(url, LOCAL_FILE_URL)) return serve_local_file(request, percent_decode(*path));
  if (const auto path = strip_prefix(url, APP_ROOT_URL)) return serve_embedded(request, *path);
  finish(request, {.status = SOUP_STATUS_NOT_FOUND});
}

void AppScheme::serve_embedded(WebKitURISchemeRequest* request, std::string_view path) const {
  // An unknown path gets the index page with status 200, not a 404. Replacing `path` also makes
  // the content type below that of the index page.
  if (!page_.find(path)) path = "index.html";
  const std::string_view content = page_.at(path);
  // The stream reads `content` in place without copying it, so the embedded files must stay in
  // memory until WebKit has read them.
  Owned<GInputStream> body(g_memory_input_stream_new_from_data(content.data(), std::ssize(content), nullptr));
  finish(request, {.content_type = type_of(path, PAGE_TYPES, media_type_of(path)), .body = std::move(body)});
}

void AppScheme::serve_local_file(WebKitURISchemeRequest* request, Path path) {
  // The added reference keeps the request alive while the opening waits its turn, after this
  // callback has returned.
  openings_.post([this, pending = loop_.share(g_object_ref(request)), path = std::move(path)] {
    const auto reply = std::make_shared<Reply>(local_file_reply(local_files_, path));
    // The worker only opens the file; the request is finished on the main loop.
    loop_.post([pending, reply] { finish(pending.get(), *reply); });
  });
}

}  // namespace vemra
