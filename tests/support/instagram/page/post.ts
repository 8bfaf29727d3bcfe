// A post: as a page of its own, or as the overlay that a card opens, with its comments and its editor.
import { api, type Data, element, escaped, MEDIA, onClick, picture, session, setMeta, wait } from "./app";

const SHOWN_COMMENTS = 12;

function commentRow(shortcode: string, comment: Data): HTMLElement {
  const row = element(`<li>
    <div class="row">
      <a href="/${comment.author}/">${comment.author}</a>
      <div class="text">${escaped(comment.text)}</div>
      <div class="meta"><a href="/p/${shortcode}/c/${comment.id}/"><time datetime="2026-12-01T10:00:00.000Z">2w</time></a>
        <span>${comment.likes} likes</span> <button data-control="reply">Reply</button></div>
    </div>
  </li>`);
  if (comment.replies.length) {
    const unfold = element(`<button>View replies (${comment.replies.length})</button>`);
    // Like the site's, this control answers a script's click too.
    onClick(
      unfold,
      "replies",
      () => {
        const list = element("<ul></ul>");
        for (const reply of comment.replies) list.append(commentRow(shortcode, reply));
        unfold.replaceWith(list);
      },
      true,
    );
    row.append(unfold);
  }
  return row;
}

function commentList(post: Data): HTMLElement {
  const list = element('<ul class="comments"></ul>');
  const rows = post.comments.map((comment: Data) => commentRow(post.shortcode, comment));
  list.append(...rows.slice(0, SHOWN_COMMENTS));
  if (rows.length > SHOWN_COMMENTS) {
    const more = element("<li><button>View more comments</button></li>");
    onClick(
      more.querySelector("button")!,
      "more-comments",
      async () => {
        await wait(80);
        more.replaceWith(...rows.slice(SHOWN_COMMENTS));
      },
      true,
    );
    list.append(more);
  }
  return list;
}

function composer(post: Data, refresh: () => Promise<void>): HTMLElement {
  const form = element(`<form class="composer">
    <textarea placeholder="Add a comment…" aria-label="Add a comment…"></textarea>
    <div role="button" class="post-button disabled" aria-disabled="true">Post</div>
  </form>`);
  const field = form.querySelector("textarea")!;
  const button = form.querySelector<HTMLElement>(".post-button")!;
  // It takes only what a person types.
  field.addEventListener("beforeinput", (event) => {
    if (!event.isTrusted) event.preventDefault();
  });
  field.addEventListener("input", () => {
    button.classList.toggle("disabled", !field.value);
    button.setAttribute("aria-disabled", String(!field.value));
  });
  const send = async () => {
    const text = field.value;
    if (!text) return;
    field.value = "";
    field.dispatchEvent(new Event("input"));
    await api("comment", { shortcode: post.shortcode, text });
    // The site shows a new comment a while after it took it.
    await wait(300);
    await refresh();
  };
  field.addEventListener("keydown", (event) => {
    if (event.isTrusted && event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      send();
    }
  });
  onClick(button, "post", send);
  if (session.doubled_post_control) form.append(element('<div role="button" class="post-button">Post</div>'));
  if (session.covered_post_control) form.append(element('<div class="cover">Tip</div>'));
  return form;
}

function media(post: Data): HTMLElement {
  if (!post.reel) return element(`<img class="media" src="${picture(post.shortcode)}" alt="Photo by ${post.author}">`);
  // The player holds only a fragment of the file, which the page's data names in full.
  const wrapper = element(`<div class="reel">
    <video class="media" src="${MEDIA}/v/t16/${post.shortcode}.mp4?bytestart=0&byteend=4096" muted></video>
    <img class="media" src="${picture(`${post.shortcode}-still`)}" alt="">
  </div>`);
  return wrapper;
}

export function postArticle(post: Data, refresh: () => Promise<void>): HTMLElement {
  const article = element(`<article>
    <div class="head">
      <a href="/${post.author}/"><img src="${MEDIA}/v/t51.2885-19/${post.author}.jpg" alt="${post.author}'s profile picture" width="24"></a>
      <a href="/${post.author}/">${post.author}</a>
      <a href="/p/${post.shortcode}/"><time datetime="2026-12-20T08:00:00.000Z">1w</time></a>
    </div>
    <div class="slot"></div>
    <div class="bar">
      <div><button data-control="like"><svg aria-label="Like" viewBox="0 0 24 24"></svg></button><span>${post.likes.toLocaleString("en-US")}</span></div>
      <div><button data-control="comment-icon"><svg aria-label="Comment" viewBox="0 0 24 24"></svg></button><span>${post.comments.length}</span></div>
    </div>
    <h1>${escaped(post.caption)}</h1>
  </article>`);
  article.querySelector(".slot")!.replaceWith(media(post));
  // As on the site, the editor stays in view above a long list of comments.
  if (session.viewer) article.querySelector(".bar")!.after(composer(post, refresh));
  article.append(commentList(post));
  return article;
}

/** The page of a post's own address. */
export async function showPostPage(main: HTMLElement, shortcode: string): Promise<void> {
  const { post } = await api("post", { shortcode });
  if (!post) {
    main.append(element("<h2>Sorry, this page isn't available.</h2>"));
    return;
  }
  setMeta("og:type", "article");
  setMeta("og:url", `https://www.instagram.com/p/${shortcode}/`);
  setMeta("og:title", `${post.author} on Instagram`);
  setMeta(
    "description",
    `${post.likes} likes, ${post.comments.length} comments - ${post.author} on December 20, 2026: "${post.caption}"`,
  );
  if (post.reel) {
    const data = element('<script type="application/json"></script>');
    data.textContent = JSON.stringify({ items: [{ code: shortcode, video_url: post.video_url }] });
    document.head.append(data);
  }
  const render = async () => {
    const fresh = (await api("post", { shortcode })).post;
    main.querySelector("article")?.replaceWith(postArticle(fresh, render));
  };
  main.append(postArticle(post, render));
}

let sourceAddress = "";

export function closeOverlay(): void {
  document.querySelector(".overlay")?.remove();
  if (sourceAddress) history.replaceState(null, "", sourceAddress);
  sourceAddress = "";
}

/** As the site does: the address changes at once, the post mounts when it has arrived. */
export async function openOverlay(shortcode: string, owner = ""): Promise<void> {
  sourceAddress = location.href;
  history.pushState(null, "", owner ? `/${owner}/p/${shortcode}/` : `/p/${shortcode}/`);
  const { post } = await api("post", { shortcode });
  if (!post) return;
  const dialog = element('<div role="dialog" class="overlay"></div>');
  const render = async () => {
    const fresh = (await api("post", { shortcode })).post;
    dialog.querySelector("article")?.replaceWith(postArticle(fresh, render));
  };
  dialog.append(postArticle(post, render));
  if (!session.stuck_overlay) {
    const close = element(
      '<button class="close" aria-label="Close"><svg aria-label="Close" viewBox="0 0 24 24"></svg></button>',
    );
    dialog.append(onClick(close, "close", closeOverlay));
  }
  document.body.append(dialog);
}

addEventListener("keydown", (event) => {
  if (event.key === "Escape" && !session.stuck_overlay && document.querySelector(".overlay")) closeOverlay();
});
