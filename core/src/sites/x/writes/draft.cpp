/*
 * Runs callables of the site's page script and types drafts, polling a caller-supplied reader
 * until the trimmed editor value equals the text.
 */
#include "sites/x/writes/draft.h"

#include "async/sleep.h"
#include "sites/common/results.h"
#include "sites/common/skills/browser_tool.h"
#include "sites/x/addresses.h"
#include "util/text.h"

namespace vemra::x {

constexpr Duration DRAFT_CONFIRMATION = 5s;
constexpr Duration DRAFT_POLL = 150ms;

Json run_x(const PageSession& page, std::string_view callable, Json arguments) {
  return run_site_browser_tool(page, {SITE_ID, callable, std::move(arguments)});
}

std::string status_or(const Json& result, std::string_view fallback) {
  const std::string status = text_at(result, "status");
  return status.empty() ? std::string(fallback) : status;
}

std::string draft_text(const Json& draft) {
  return std::string(trim(text_at(draft, "value")));
}

// `text` must come already trimmed, since only the read side is: "hi " would read back as "hi" and
// never match.
TypedDraft type_draft(const PageSession& page, std::string_view text, const std::function<Json()>& read_draft) {
  page.type_chars(text);
  TypedDraft typed;
  typed.matches = poll_until(DRAFT_CONFIRMATION, DRAFT_POLL, [&] {
    // Kept on each pass, so a draft that never matches still reaches the caller.
    typed.draft = read_draft();
    return draft_text(typed.draft) == text;
  });
  return typed;
}

}  // namespace vemra::x
