// Waiting for comments, and making the page load more.
import { $, $$, text, visibleElements } from "../../common/dom";
import { isScrollable, scrollHeadroom } from "../../common/geometry";
import { browserAction, numberOr, pollInPage, sleep } from "../../common/timing";
import { getNoteRoot, leadingText, pendingHydration, type NoteRoot } from "../note/root";
import { comments, parseCount, type CommentOptions, type CommentRecord } from "./records";

const SHOW_MORE_SELECTOR = ".show-more";
const COMMENT_END_SELECTOR = ".end-container";
const SCROLLER_SELECTOR =
  ".note-scroller, .note-content, .note-detail .content, .scroll-container, .note-detail, #noteContainer, " +
  '.note-detail-mask [class*="scroll"], .note-detail-mask [class*="content"]';
const SMOOTH_SCROLL_MS = 900;

interface WaitOptions extends CommentOptions {
  timeout_ms?: number;
  settle_ms?: number;
  empty_settle_ms?: number;
}

const commentScope = (): NoteRoot => $(".comments-el", getNoteRoot()) ?? getNoteRoot();

const foldedReplyControls = (): HTMLElement[] =>
  visibleElements(SHOW_MORE_SELECTOR, commentScope()).filter((control) => !text(control).includes("收起"));

const commentsSignature = (records: CommentRecord[]): string =>
  records.map((comment) => `${comment.username}:${comment.text.slice(0, 40)}`).join("|");

const showsEmptyThread = (root: NoteRoot): boolean =>
  /这是一片荒地|还没有评论|暂无评论|抢首评/.test(leadingText(root)) && !pendingHydration(root);

export function commentsWithWait(options: WaitOptions = {}) {
  const timeoutMs = numberOr(options.timeout_ms, 5000, 500);
  const settleMs = numberOr(options.settle_ms, 900, 300);
  const emptySettleMs = numberOr(options.empty_settle_ms, 1800, 700);
  let signature = "";
  let stableSince = 0;
  let emptySince: number | undefined;

  return pollInPage(250, (waitedMs) => {
    const records = comments(options);
    const found = records.length > 0;
    const outcome = (reason: string, ready = true) => ({ ready, reason, comments: records });
    if (commentsSignature(records) !== signature) [signature, stableSince] = [commentsSignature(records), waitedMs];
    emptySince = !found && showsEmptyThread(getNoteRoot()) ? (emptySince ?? waitedMs) : undefined;

    if (found && waitedMs - stableSince >= settleMs) return outcome("comments_ready");
    if (emptySince !== undefined && waitedMs - emptySince >= emptySettleMs) return outcome("no_comments");
    return waitedMs < timeoutMs ? undefined : outcome(found ? "timeout_with_comments" : "timeout", found);
  });
}

export function commentAreaState() {
  const scope = commentScope();
  const records = comments({ prefer_hot: false });
  return {
    ok: true,
    total: parseCount(text($(".total", scope))),
    loaded_primary: records.length,
    loaded_total: records.reduce((sum, comment) => sum + 1 + comment.reply_count, 0),
    pending_show_more: foldedReplyControls().length,
    has_end: $(COMMENT_END_SELECTOR, scope) !== null,
  };
}

/** These controls run the same handler for a script's click as for a person's. */
export async function expandCommentReplies(options: { max_clicks?: number } = {}) {
  const controls = foldedReplyControls();
  const chosen = controls.slice(0, numberOr(options.max_clicks, 60, 0));
  for (const control of chosen) await browserAction(() => control.click());
  return { ok: true, clicked: chosen.length, remaining: controls.length - chosen.length };
}

function noteScroller(): HTMLElement | undefined {
  const overlay = $(".note-detail-mask, .note-overlay, .note-detail-modal, .note-detail, #noteContainer");
  return [...$$(SCROLLER_SELECTOR, overlay ?? document), ...(overlay ? [overlay] : [])]
    .sort((first, second) => scrollHeadroom(second) - scrollHeadroom(first))
    .find(isScrollable);
}

export async function scrollInNote(options: { pixels?: number } = {}) {
  const scroller = noteScroller();
  // Scrolling the window would move the feed under the note, which then drops cards that a scan still has to click.
  if (!scroller && $("section.note-item, .feeds-page .note-item, .ai-feeds-page .note-item")) {
    return { ok: false, container: "none", delta: 0, error: "note_not_scrollable" };
  }
  const offset = () => scroller?.scrollTop ?? scrollY;
  const before = offset();
  (scroller ?? window).scrollBy({ top: numberOr(options.pixels, 400), behavior: "smooth" });
  await sleep(SMOOTH_SCROLL_MS);
  const delta = offset() - before;
  const container = scroller ? scroller.className || scroller.id || scroller.tagName : "window";
  return { ok: delta !== 0, container, delta, error: delta ? "" : "scroll_did_not_move" };
}
