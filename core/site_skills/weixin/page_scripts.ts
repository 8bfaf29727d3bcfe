// The callables that manifest.json declares. They leave nothing behind in the page.
export { searchResults, searchState } from "./search";
export { articleDetail, articleState } from "./article";
