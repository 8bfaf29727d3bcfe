/*
 * Turns the tool's input into a checked comment request. The note's address is parsed once, and
 * both the normalised address and the note id come from that result, so they cannot disagree.
 */
#include "sites/xhs/comment/request.h"

#include <algorithm>

#include "net/url.h"
#include "sites/common/arguments.h"
#include "sites/common/typed_text.h"
#include "sites/xhs/entities/addresses.h"
#include "util/error.h"
#include "util/text.h"

namespace vemra::xhs {
namespace {

constexpr size_t MAX_COMMENT_CHARS = 1000;

Url xhs_note_url(std::string_view note) {
  // Catches bare ids early to give them their own message. Plain http passes here and fails at the
  // scheme test below.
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
  // A wait of 0 becomes 1 s, 900 becomes 330 s, and a missing one is 30 s.
  CommentRequest request{.note = required_string(input, "note"),
                         .text = comment_text_argument(input, MAX_COMMENT_CHARS),
                         .wait = from_seconds(std::clamp(get_f64(input, "wait_seconds", 30), 1.0, 330.0))};
  const Url url = xhs_note_url(request.note);
  request.url = url.str();
  request.note_id = note_id_from_url(url.path());
  return request;
}

}  // namespace vemra::xhs
