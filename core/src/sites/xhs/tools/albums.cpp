/*
 * Answers the two tools for favorite albums, listing them or collecting one by name, and passes
 * both results through the login gate annotation.
 */
#include "sites/xhs/page/albums.h"

#include "sites/common/login_wait.h"
#include "sites/xhs/page/blockers.h"
#include "sites/xhs/tools/tools.h"

namespace vemra::xhs {

Json albums_tool(const XhsCall& call) {
  return annotate_remote_login_gate(call.page, list_favorite_albums(XhsPageRuntime(call.page)));
}

// A missing album name ends the call before the page is used.
Json album_tool(const XhsCall& call) {
  const auto name = non_blank_at(call.input, "album");
  if (!name) throw Error("missing album");
  return annotate_remote_login_gate(call.page,
                                    collect_favorite_album(XhsPageRuntime(call.page), *name, note_limit(call.input)));
}

}  // namespace vemra::xhs
