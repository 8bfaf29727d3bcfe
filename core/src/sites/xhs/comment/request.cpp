#include "sites/xhs/comment/request.h"

#include <algorithm>

#include "net/url.h"
#include "sites/common/arguments.h"
#include "sites/xhs/entities/addresses.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_COMMENT_CHARS = 1000;

std::string comment_text(const Json& input) {
  const auto text = string_at(input, "text");
  if (!text) throw Error("missing required argument: text");
  if (text->empty() || trim(*text) != *text) {
    throw Error("comment text must be non-empty and have no leading or trailing whitespace");
  }
  if (count_chars(*text) > MAX_COMMENT_CHARS) throw Error("comment text must contain at most 1000 characters");
  // A carriage return is typed as Enter, which would send the comment before anything is reserved.
  if (std::ranges::any_of(decode_utf8(*text), [](char32_t c) { return c != '\n' && is_control(c); })) {
    throw Error("comment text must not contain control characters other than line feeds");
  }
  return *text;
}

Url xhs_note_url(std::string_view note) {
  if (!note.starts_with("http://") && !note.starts_with("https://")) {
    throw Error(
        "comment requires a complete Xiaohongshu note URL; a bare note id cannot preserve the desktop access token");
  }
  const Url url = Url::parse(note);
  if (url.scheme() != "https" || !is_xhs_url(url.str()) || note_id_from_url(url.path()).empty()) {
    throw Error("note URL must be an HTTPS Xiaohongshu note URL");
  }
  return url;
}

}  // namespace

CommentRequest parse_comment_request(const Json& input) {
  CommentRequest request{.note = required_string(input, "note"),
                         .text = comment_text(input),
                         .wait = from_seconds(std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0))};
  const Url url = xhs_note_url(request.note);
  request.url = url.str();
  request.note_id = note_id_from_url(url.path());
  return request;
}

}  // namespace vemra::xhs
