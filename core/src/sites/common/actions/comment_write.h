// A comment in the user's name, made the same way on every site: one receipt for account, post and text, a repeat
// answered from it, the text typed and checked, one click under the reservation, and the new comment looked for until
// it shows. How a site's page is opened, typed into and read is its `CommentPage`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "async/clock.h"
#include "sites/common/actions/receipt.h"
#include "util/json.h"

namespace vemra {

// The comments on the post that have exactly the text being written, as the site's page script read them: the
// signed-in `actor`, the `ids` of those that it wrote, `total_exact_count` by anyone and this account's `count`.
struct RenderedComments {
  Json state;

  ActionActor actor() const;
  std::vector<std::string> own_ids() const;
  bool any_by_anyone() const;
};

// What one comment is written on, and what it says.
struct CommentTarget {
  // The site's id, which leads the receipt's key.
  std::string_view site;
  // What the answer calls the post's id: "note_id", "shortcode", "post_id".
  std::string_view id_name;
  std::string id;
  // The post's normalised address, as the caller asked for it.
  std::string url;
  std::string text;
  // For the new comment to show after the click.
  Duration wait{};
};

// A site's page steps of one comment, up to its submit. A step that finds the page other than it must be refuses with
// what it read. None of them sends anything, or clears what the editor holds.
class CommentPage {
 public:
  virtual ~CommentPage() = default;

  // Returns once the post is open and its comments have settled.
  virtual RenderedComments open() = 0;
  // The post's own address, for the receipt. Known once the post is open.
  virtual std::string post_address() const = 0;
  // Focuses the empty editor and types the text into it.
  virtual void type_comment() const = 0;
  // Checks page, login, post and draft once more, and gives the point of the submit control.
  virtual Json verified_submit_point() const = 0;
  virtual void click(const Json& point) const = 0;
  virtual RenderedComments read_comments() const = 0;
  // Ends the write before its submit, with the post's id and address added to the details.
  [[noreturn]] virtual void refuse(std::string_view reason, Json details) const = 0;
};

// Opens the post and answers a repeated comment from its receipt, or writes it once. A refusal is thrown as
// `refuse_write` throws it, for `result_or_refusal` to answer.
Json write_comment(const CommentTarget& target, CommentPage& page);

}  // namespace vemra
