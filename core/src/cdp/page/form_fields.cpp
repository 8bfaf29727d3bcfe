// The page session's access to form fields by selector.
#include "cdp/page/evaluation_reply.h"
#include "cdp/page/page_session.h"
#include "embedded/page_scripts.h"
#include "util/error.h"

namespace vemra {
namespace {

int64_t find_node(const PageSession& page, std::string_view selector, std::string_view kind) {
  page.execute("DOM.enable");
  // The root alone is enough, since the browser itself searches the tree below it.
  const Json document = page.execute("DOM.getDocument", {{"depth", 0}});
  const auto root = as_integer(member(document, "root", "nodeId"));
  if (!root) throw Error("DOM.getDocument missing root node");
  const Json found = page.execute("DOM.querySelector", {{"nodeId", *root}, {"selector", selector}});
  // The browser reports a selector without a match as node id 0, so zero and a missing id are
  // treated alike.
  const int64_t node = integer_at(found, "nodeId").value_or(0);
  if (node == 0) throw Error("{} not found for selector: {}", kind, selector);
  return node;
}

// A selection that failed unnoticed would have the next text added to the old one.
void select_contents(const PageSession& page, int64_t node) {
  const auto object = as_string(member(page.execute("DOM.resolveNode", {{"nodeId", node}}), "object", "objectId"));
  if (!object) throw Error("DOM.resolveNode missing editable object");
  // The script's text becomes a parenthesised expression whose value has `selectContents`. Inside
  // the function `this` is the field, because the call is made on its object id.
  const std::string function =
      fmt::format("function(){{({}).selectContents(this)}}", embedded::PAGE_SCRIPTS.at("fields.js"));
  // The value is not needed, but `evaluation_value` is what turns an exception in the page into an
  // error here.
  evaluation_value(page.execute("Runtime.callFunctionOn",
                                {{"objectId", *object}, {"functionDeclaration", function}, {"returnByValue", true}}));
}

std::string resolve_upload(const Path& file) {
  std::error_code failure;
  // The browser does not share this process's working directory, so it needs the absolute path
  // that this gives. It fails if nothing exists there.
  const Path resolved = fs::canonical(file, failure);
  if (failure) throw SystemError(fmt::format("upload file does not exist: {}", file), failure.value());
  if (!fs::is_regular_file(resolved, failure)) throw Error("upload path is not a file: {}", resolved);
  return resolved;
}

}  // namespace

void PageSession::focus_and_select(std::string_view selector) const {
  perform_action([&] {
    const int64_t node = find_node(*this, selector, "editable field");
    execute("DOM.focus", {{"nodeId", node}});
    select_contents(*this, node);
  });
}

void PageSession::set_file_input_files(std::string_view selector, const std::vector<Path>& files) const {
  if (files.empty()) throw Error("at least one upload file is required");
  Json::array_t paths;
  // All paths are resolved before the action begins, so one bad file fails the call with the page
  // untouched.
  for (const Path& file : files) paths.emplace_back(resolve_upload(file));
  perform_action([&] {
    const int64_t node = find_node(*this, selector, "file input");
    execute("DOM.setFileInputFiles", {{"files", paths}, {"nodeId", node}});
  });
}

}  // namespace vemra
