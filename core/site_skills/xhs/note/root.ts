// The part of the page that shows the open note.
import { $, anyVisible, firstVisibleText, isVisible, normText } from "../../common/dom";

export type NoteRoot = HTMLElement | Document;

export const COMMENT_AREA_SELECTOR =
  ".comments-container, .comment-list, .comment-item, .comment-inner, .comment-wrapper, .parent-comment, .reply-item, " +
  '.sub-comment-item, .child-comment-item, .reply-comment-item, [class*="comment"]';

const ROOT_SELECTORS = [
  "#noteContainer",
  ".note-detail-mask",
  ".note-detail-modal",
  ".note-detail",
  ".note-scroller",
  ".note-content",
];
const LOADING_SELECTOR =
  '.loading, [class*="loading"], [class*="Loading"], [class*="skeleton"], [class*="Skeleton"], [class*="shimmer"]';

/** The note over a feed. "#noteContainer" does not tell, since a note's own page has one too. */
export function getNoteOverlay(): HTMLElement | null {
  const overlay = $(".note-detail-mask, .note-overlay, .note-detail-modal");
  return overlay && overlay.offsetHeight > 0 ? overlay : null;
}

export const getNoteRoot = (): NoteRoot =>
  getNoteOverlay() ?? ROOT_SELECTORS.map((selector) => $(selector)).find(isVisible) ?? document;

/** Comments have titles, dates and counts of their own. */
export const textOutsideComments = (selectors: string[], root: NoteRoot): string =>
  firstVisibleText(selectors, root, COMMENT_AREA_SELECTOR);

export const leadingText = (root: NoteRoot): string => normText(root).slice(0, 1200);

export const pendingHydration = (root: NoteRoot): boolean =>
  /^加载中$|正在加载|请稍候|loading/im.test(leadingText(root)) || anyVisible(LOADING_SELECTOR, root);
