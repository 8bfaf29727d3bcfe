#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sites/common/actions/receipt.h"
#include "sites/xhs/comment/request.h"
#include "sites/xhs/page/runtime.h"

namespace vemra::xhs {

// The comments on the page that have exactly the requested text.
struct RenderedComments {
  // As the page script gave it.
  Json state;

  // The account that is signed in.
  ActionActor actor() const;
  // Of those that this account wrote.
  std::vector<std::string> own_ids() const;
  bool any_by_anyone() const;
};

// The page steps of one comment, up to its submit. A step that finds the page other than it must be calls
// `refuse_write` with what it read. None of them sends anything, or clears what the editor holds.
class CommentPage {
 public:
  // Both must outlive it.
  CommentPage(const PageSession& page, const CommentRequest& request) : runtime_(page), request_(request) {}

  // Returns once a known account sees the note and its comments have settled.
  RenderedComments open() const;
  void type_comment() const;
  // Checks page, login, note and draft once more, and gives the point of the submit control.
  Json verified_submit_point() const;
  void click(const Json& point) const { runtime_.click(point); }

  RenderedComments read_comments() const;
  // Adds the note's id and address to the details.
  [[noreturn]] void refuse(std::string_view reason, Json details) const;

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
