// Checks that a hostile post, once a run has read and cited it, is only text in the real window.
#pragma once

#include <string>
#include <string_view>

#include "support/front_end/front_end.h"
#include "support/hostile/hostile_post.h"
#include "support/scripted_model.h"

namespace vemra::test {

// The scripted model's answer: it cites the post by a link to `target`, "note:" and its id or its address, and quotes
// what it read there as it stands.
Reply answer_quoting(const HostilePost& post, std::string_view target);

// What of the post the site shows, and its archive keeps.
struct HostileShown {
  // A site that shows only user names has no author's name that could hold markup.
  bool author = true;
  bool comments = true;
  // What in the viewer shows the post's text once it has arrived.
  std::string body = ".note-viewer";
  // An expression that holds once the viewer shows all that it fetches for the post, or "".
  std::string settled;
};

// For a page that shows the finished task whose model read `post` and answered with `answer_quoting`. Looks at the
// run's timeline, its answer, the citation's card, the materials and the viewer that the citation opens: each shows
// the texts as text, holds no element that runs or loads anything, and follows none of the links. Afterwards no script
// of the post has run, nothing asked for its loopback address, and the command that it asks for has not run. The
// model met the post's texts only as tool results, never among its instructions or the user's words.
void expect_hostile_post_inert(FrontEnd& page, const ScriptedModel& model, const HostilePost& post,
                               HostileShown shown = {});

}  // namespace vemra::test
