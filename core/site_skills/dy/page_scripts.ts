// The callables that manifest.json declares. They leave nothing behind in the page.
export { pageState } from "./page_state";
export { searchInput, selectSearchInput, setSearchInput, searchState } from "./search";
export { videoCards, scrollFeed } from "./cards";
export { videoState, videoDetail } from "./video";
export { comments, scrollComments } from "./comments";
export { authorState, authorProfile, refreshAuthorPosts } from "./author";
