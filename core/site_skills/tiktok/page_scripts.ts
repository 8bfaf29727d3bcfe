// The callables that manifest.json declares. They leave nothing behind in the page but scroll positions and the reply
// threads that scrollComments unfolds.
export { pageState, searchState } from "./page_state";
export { videoCards, scrollFeed } from "./cards";
export { videoState, videoDetail, playerPlayButton } from "./video";
export { commentActivation, comments, scrollComments } from "./comments";
export { authorState, authorProfile } from "./author";
