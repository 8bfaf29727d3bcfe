// The callables that manifest.json declares. Apart from the stability watch, they leave nothing behind in the page.
export { loginState, pageState } from "./page_state";
export {
  searchState,
  setSearchQuery,
  openSearch,
  accountSuggestions,
  searchResults,
  clickResult,
  closeOverlay,
  scrollResults,
} from "./search";
export { commentState, scrollComments, comments } from "./comments";
export { scrollPosts, profileDetail, profilePosts } from "./profile";
export { postCardTarget, postOpenState, closePostTarget, postDetail } from "./post";
export { commentEditorTarget, commentDraftState, commentSubmitTarget, renderedCommentState } from "./comments";
