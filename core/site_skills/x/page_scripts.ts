// The callables that manifest.json declares. They only read the page, and scroll it where their names say so.
export { pageState, homeLinkTarget } from "./page_state";
export {
  sourceSurfaceState,
  searchState,
  searchInputTarget,
  searchResults,
  searchPeople,
  searchLists,
  searchMedia,
  scrollList as scrollResults,
} from "./search";
export {
  profileDetail,
  profilePosts,
  scrollPosts,
  navLinkTarget,
  notificationsState,
  notificationsTabTarget,
  notificationItems,
  followersState,
  followersLinkTarget,
  followersTabTarget,
  followBackCandidates,
} from "./profile";
export { postLinkTarget, postOpenState, postDetail, comments, scrollComments } from "./post";
export { likeTarget, followTarget, hoverFollowTarget } from "./writes";
export { replyEditorTarget, replyDraftState, replySubmitTarget, renderedReplyState } from "./reply";
export {
  streamReplyTarget,
  overlayReplyEditorTarget,
  overlayReplyDraftState,
  overlayReplySubmitTarget,
  overlayCloseTarget,
  overlayClosed,
} from "./overlay";
export { postComposerTarget, postDraftState, postSubmitTarget, postCloseTarget, renderedPostState } from "./compose";
export {
  timelineState,
  feedState,
  feedTabTarget,
  feedPosts,
  streamNameTarget,
  hoverCardState,
  hoverDismissTarget,
  hoverCardPresence,
} from "./timeline";
