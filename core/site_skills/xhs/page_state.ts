import { currentPath, extractNoteIdFromUrl, onSite } from "./addresses";
import { loginWallVisible } from "./login";
import { noteOpen } from "./note/overlay";
import { getNoteOverlay } from "./note/root";
import { searchState } from "./search/state";

function pageKind(): string {
  if (!onSite()) return "unknown";
  const path = currentPath();
  if (location.pathname.startsWith("/user/profile/")) return "profile_page";
  if (/^\/board\/[^/]+$/.test(path)) return "board_page";
  if (/^\/board\/[^/]+\/./.test(path) || extractNoteIdFromUrl() || getNoteOverlay()) return "note_detail";
  return path.includes("/search_result") ? "search_results" : "homepage";
}

export function pageState() {
  return {
    ok: true,
    state: pageKind(),
    url: location.href,
    title: document.title,
    note_open: noteOpen(),
    search: searchState(),
    login_required: loginWallVisible(),
  };
}
