// A post with its picture, its comments behind "Load more comments", folded replies, and the comment box.
import { api, type Data, element, escaped, media, onAnyClick, onTrustedClick, pause, personLink, session } from "./app";

function commentRow(comment: Data): HTMLElement {
  const row = element(`<article class="comments-comment-item" data-id="${comment.id}">
    <div class="comments-post-meta__name-text">${personLink(comment.author)}</div>
    <time>${escaped(comment.time)}</time>
    <p class="comment__text"></p>
    <span class="comments-comment-social-bar__reactions-count">${comment.reactions}</span>
    <button>Like</button><button>Reply</button></article>`);
  row.querySelector("p")!.innerText = comment.text;
  if (comment.replies.length) {
    // Folded replies are not in the page until they are unfolded.
    const unfold = element(`<button>View ${comment.replies.length} replies</button>`);
    row.append(
      onAnyClick(unfold, "replies", async () => {
        await pause(session.delay_ms);
        const replies = element('<ul class="replies"></ul>');
        for (const reply of comment.replies) {
          const item = element("<li></li>");
          item.append(commentRow(reply));
          replies.append(item);
        }
        unfold.replaceWith(replies);
      }),
    );
  }
  return row;
}

function composer(post: Data): HTMLElement {
  const box = element(`<div class="comments-comment-box"><form>
    <textarea class="comments-comment-box-comment__text-editor" aria-label="Add a comment…"></textarea>
    <div class="comments-comment-box__controls"><button class="comments-comment-box__submit-button">Comment</button></div>
    </form></div>`);
  const editor = box.querySelector("textarea")!;
  const submit = box.querySelector<HTMLButtonElement>(".comments-comment-box__submit-button")!;
  editor.value = session.composer === "holds_draft" ? "Half a thought" : "";
  editor.addEventListener("beforeinput", (event) => {
    if (!event.isTrusted) event.preventDefault();
  });
  editor.dataset.control = "editor";
  if (session.composer === "disabled") submit.disabled = true;
  if (session.composer === "two_submits") submit.after(element("<button>Post</button>"));
  onTrustedClick(submit, "submit", async () => {
    const text = editor.value;
    const { comment } = await api("comment", { post_id: post.id, text });
    editor.value = "";
    if (comment) box.parentElement!.querySelector(".comments-comment-list")!.prepend(commentRow(comment));
  });
  if (session.composer === "covered") {
    requestAnimationFrame(() => {
      const rect = submit.getBoundingClientRect();
      const cover = element(`<div class="overlay" data-control="overlay"></div>`);
      Object.assign(cover.style, {
        left: `${rect.left + scrollX - 4}px`,
        top: `${rect.top + scrollY - 4}px`,
        width: `${rect.width + 8}px`,
        height: `${rect.height + 8}px`,
      });
      document.body.append(cover);
    });
  }
  return box;
}

function article(post: Data): HTMLElement {
  const root = element(`<article class="feed-shared-update-v2" data-urn="urn:li:activity:${post.id}">
    <div class="update-components-actor">
      <a class="update-components-actor__name" data-tracking-control-name="feed-actor-name" href="/in/${post.author.id}/"
        aria-label="View ${escaped(post.author.name)}’s profile">${escaped(post.author.name)} • 2nd</a>
      <span class="update-components-actor__sub-description"><span aria-hidden="true">${escaped(post.time)} •</span></span>
    </div>
    <div class="update-components-text"></div>
    <div class="update-components-image"><img src="${media(`post-${post.id}`)}" alt="A chart"></div>
    <div class="social-details-social-counts">
      <span class="social-details-social-counts__reactions-count">${post.reactions}</span>
      <button class="social-details-social-counts__comments">${post.comment_count} comments</button>
    </div>
    <div class="comments-comment-list"></div>
  </article>`);
  root.querySelector<HTMLElement>(".update-components-text")!.innerText = post.text;
  return root;
}

async function showComments(root: HTMLElement, post: Data): Promise<void> {
  const list = root.querySelector(".comments-comment-list")!;
  let offset = 0;
  const load = async () => {
    const page = await api("comments", { id: post.id, offset });
    for (const comment of page.comments) list.append(commentRow(comment));
    offset += page.comments.length;
    return page.more;
  };
  await pause(session.comments_after_ms);
  if (await load()) {
    const more = element(
      '<button class="comments-comments-list__load-more-comments-button">Load more comments</button>',
    );
    root.append(
      onAnyClick(more, "more_comments", async () => {
        await pause(session.delay_ms);
        if (!(await load())) more.remove();
      }),
    );
  }
  if (session.late_comments) {
    // The site shows what it took only after a while, or never.
    setInterval(async () => {
      const { comments } = await api("late_comments", { id: post.id });
      for (const comment of comments) {
        if (!list.querySelector(`[data-id="${CSS.escape(comment.id)}"]`)) list.prepend(commentRow(comment));
      }
    }, 300);
  }
}

export async function showPost(main: HTMLElement, id: string): Promise<void> {
  const { post } = await api("post", { id });
  if (post && session.markup === "unknown") {
    main.append(element(`<div class="x-post"><div class="x-text">${escaped(post.text)}</div></div>`));
    return;
  }
  if (!post) {
    main.append(element("<article><p>This post cannot be displayed</p></article>"));
    return;
  }
  const root = article(post);
  if (session.signed_in) root.querySelector(".social-details-social-counts")!.after(composer(post));
  main.append(root);
  if (session.post_shown_twice) main.append(article(post));
  await showComments(root, post);
}
