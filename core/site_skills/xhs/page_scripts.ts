// The callables that manifest.json declares. They leave nothing behind in the page.
export { carouselImages, note, noteWithWait } from "./note/extraction";
export { pageState } from "./page_state";
export { loginState } from "./login";
export { searchCards, searchCards as profileCards, scrollFeed } from "./search/cards";
export { searchInput, selectSearchInput, setSearchInput } from "./search/input";
export { searchState } from "./search/state";
export { searchFilters, searchFilterTrigger } from "./search/filters";
export { clickCard, closeNote, noteOpen } from "./note/overlay";
export { comments } from "./comments/records";
export { commentAreaState, commentsWithWait, expandCommentReplies, scrollInNote } from "./comments/loading";
export { commentDraftState, commentEditorTarget, commentSubmitTarget, renderedCommentState } from "./comments/editor";
export { profileInfo } from "./profile/header";
export { profileSubtabs, profileTab, sidebarMe } from "./profile/tabs";
export { albumCard, albumNotes, favoriteAlbums } from "./profile/albums";
