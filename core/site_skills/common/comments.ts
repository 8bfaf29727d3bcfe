// What every site's comment scripts answer, in the shape that the program's comment write and readers read.
import { distinct } from "./values";

/**
 * Of the comments that hold exactly the text being written: how many there are, and the ids of those that the
 * signed-in account wrote. Comments are told apart by their ids alone: two that begin alike are still two.
 */
export function renderedCommentReading(exactCount: number, ownIds: string[], actor: object, post: object) {
  const ids = distinct(ownIds);
  const visible = ids.length > 0;
  const status = visible ? "comment_visible" : "comment_not_visible";
  return { ok: true, status, visible, count: ids.length, total_exact_count: exactCount, ids, actor, ...post };
}

/** How far one round of opening more comments came; it is at the end once nothing was clicked and nothing grew. */
export const expansionRound = (before: number, after: number, clicked: number) => ({
  ok: true,
  url: location.href,
  before,
  after,
  clicked,
  grew: after > before,
  at_end: clicked === 0 && after === before,
});
