#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sites/common/actions/comment_write.h"
#include "sites/xhs/comment/request.h"
#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// A note's page steps of one comment.
class NoteCommentPage final : public CommentPage {
 public:
  // Both must outlive it.
  NoteCommentPage(const PageSession& page, const CommentRequest& request) : runtime_(page), request_(request) {}

  RenderedComments open() override;
  std::string post_address() const override;
  void type_comment() const override;
  Json verified_submit_point() const override;
  void click(const Json& point) const override { runtime_.click(point); }
  RenderedComments read_comments() const override;
  [[noreturn]] void refuse(std::string_view reason, Json details) const override;

 private:
  void require_access() const;
  void await_note() const;
  void await_comments() const;
  void focus_empty_editor() const;
  void require_hit(const Json& target, std::string_view name) const;
  Json ask_about_note(std::string_view callable) const;
  // While the page has not yet proved to be the note, the details name it as the caller did.
  [[noreturn]] void refuse_unopened(std::string_view reason, Json details) const;

  XhsPageRuntime runtime_;
  const CommentRequest& request_;
};

}  // namespace vemra::xhs
