// One comment has one receipt, found by account, note and text, so a repeated call never submits it again.
#include "sites/common/actions/comment_write.h"
#include "sites/common/actions/guarded_write.h"
#include "sites/xhs/comment/comment_page.h"
#include "sites/xhs/entities/addresses.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {

Json comment_tool(const XhsCall& call) {
  const CommentRequest request = parse_comment_request(call.input);
  return result_or_refusal([&] {
    NoteCommentPage page(call.page, request);
    return write_comment({.site = SITE_ID,
                          .id_name = "note_id",
                          .id = request.note_id,
                          .url = request.url,
                          .text = request.text,
                          .wait = request.wait},
                         page);
  });
}

}  // namespace vemra::xhs
