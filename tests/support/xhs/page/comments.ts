import { api, element, escaped, find, type Data } from "./app";

const LOAD_AHEAD_PX = 200;

function commentItem({ id, userInfo, content, likeCount, pinned }: Data, note: Data, extraClass = ""): HTMLElement {
  return element(`<div class="comment-item ${extraClass}" data-comment-id="${id}">
    <a class="name" href="/user/profile/${userInfo.userId}">${escaped(userInfo.nickname)}</a>
    ${userInfo.userId === note.user.userId ? '<span class="tag author">作者</span>' : ""}
    <div class="content"><span class="note-text">${escaped(content)}</span></div>
    ${pinned ? '<span class="top-tag">置顶评论</span>' : ""}
    <div class="info"><span class="date">3天前上海</span> <span class="like"><span class="count">${likeCount}</span></span></div>
  </div>`);
}

export function thread(comment: Data, note: Data): HTMLElement {
  const parent = element(
    `<div class="parent-comment" data-comment-id="${comment.id}"><div class="reply-container"></div></div>`,
  );
  parent.prepend(commentItem(comment, note));
  const [first, ...folded] = comment.subComments.map((reply: Data) => commentItem(reply, note, "comment-item-sub"));
  const replies = find(parent, ".reply-container");
  if (first) replies.append(first);
  if (folded.length > 0) {
    const control = element(`<div class="show-more" data-control="show-more">展开 ${folded.length} 条回复</div>`);
    control.addEventListener("click", () => control.replaceWith(...folded));
    replies.append(control);
  }
  return parent;
}

export function showComments(scroller: HTMLElement, note: Data): void {
  const area = element(`<div class="comments-el"><div class="comments-container">
    <div class="total">共 ${note.interactInfo.commentCount} 条评论</div><div class="list-container"></div>
  </div></div>`);
  scroller.append(area);
  const list = find(area, ".list-container");
  let canLoad = true;

  async function loadPage(): Promise<void> {
    canLoad = false;
    const spinner = area.appendChild(element('<div class="loading">加载中</div>'));
    const { items, hasMore } = await api("comments", { id: note.noteId, offset: list.childElementCount });
    spinner.remove();
    list.append(...items.map((comment: Data) => thread(comment, note)));
    const ending = list.childElementCount > 0 ? "- THE END -" : "这是一片荒地";
    if (!hasMore) area.append(element(`<div class="end-container">${ending}</div>`));
    canLoad = hasMore;
  }

  scroller.addEventListener("scroll", () => {
    if (canLoad && scroller.scrollTop + scroller.clientHeight + LOAD_AHEAD_PX >= scroller.scrollHeight) loadPage();
  });
  loadPage();
}
