// The callables that manifest.json declares, in its order. They keep nothing between calls.
export { pageState } from "./page_state";
export { searchState, searchResults, scrollResults } from "./search";
export { profileDetail, profileHistory } from "./profile";
export { companyDetail, companyPeople, relatedPeople } from "./company";
export { postDetail, comments, scrollComments } from "./post";
export { commentEditorTarget, commentDraftState, commentSubmitTarget, renderedCommentState } from "./writing";
