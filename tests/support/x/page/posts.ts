// Post articles and the lists that load them as they scroll.

import { type Data, account, api, element, escaped, go, onClick, pause, session, tid } from "./app";
import { cover } from "./pages";
import { attachHoverCard } from "./people";
import { openReplyOverlay } from "./overlay";

/** The redesign of the toggles renames only them. */
export const toggleId = (name: string): string => (session.renamed_toggles ? `${name}Control` : tid(name));

const count = (label: string, value: number, testId = label) =>
  `<button data-testid="${label === "like" ? toggleId(testId) : tid(testId)}" aria-label="${value ? `${value} ${label}s. ` : ""}${label}">${value ? value.toLocaleString("en-US") : ""}</button>`;

function media(post: Data): string {
  const pictures = Array.from(
    { length: post.pictures },
    (_, at) =>
      `<div data-testid="${tid("tweetPhoto")}"><img src="https://pbs.twimg.com/media/${post.id}_${at}.png" alt="Picture ${at + 1} of post ${post.id}"></div>`,
  ).join("");
  const video = post.video
    ? `<div data-testid="videoPlayer"><video data-src="https://video.twimg.com/${post.id}.mp4" poster="https://pbs.twimg.com/poster/${post.id}.png"></video></div>`
    : "";
  return pictures + video;
}

/** X plays a video from a blob of its own fetching, never from the file's address. */
async function playAsBlob(video: HTMLVideoElement): Promise<void> {
  const blob = await (await fetch(video.dataset.src!)).blob();
  video.src = URL.createObjectURL(blob);
}

export function article(post: Data, replyingTo = ""): HTMLElement {
  const author = account(post.author);
  const address = `/${post.author}/status/${post.id}`;
  const label = replyingTo
    ? `<div dir="ltr"><span>Replying to </span><a href="/${replyingTo}"><span>@${replyingTo}</span></a></div>`
    : "";
  // The redesign draws a post in an element of another kind.
  const tag = session.renamed_test_ids ? "div" : "article";
  const node = element(`
    <${tag} data-testid="${tid("tweet")}" tabindex="0">
      <div data-testid="${tid("User-Name")}">
        <div><a href="/${post.author}" data-control="name:${post.author}"><span>${escaped(author.name)}</span></a></div>
        <div>
          <a href="/${post.author}" data-control="name:${post.author}"><span>@${post.author}</span></a>
          <span>·</span>
          <a class="stamp" href="${address}"><time datetime="${post.published_at}">${post.published_at.slice(5, 10)}</time></a>
        </div>
      </div>
      ${label}
      <div data-testid="${tid("tweetText")}" dir="auto">${escaped(post.text)}</div>
      ${media(post)}
      ${post.quoted ? quotedPost(post.quoted) : ""}
      <div role="group">${count("reply", post.replies)}${count("retweet", post.reposts)}${count("like", post.likes, post.liked ? "unlike" : "like")}${count("bookmark", post.bookmarks)}</div>
    </${tag}>`);
  const stamp = node.querySelector<HTMLElement>("a.stamp")!;
  onClick(stamp, `time:${post.id}`, () => openPost(session.card_opens?.[post.id] ?? post.id, post.author));
  node.querySelectorAll<HTMLElement>('a[data-control^="name:"]').forEach((link) => {
    link.addEventListener("click", (event) => event.preventDefault());
    attachHoverCard(link, post.author);
  });
  node.querySelectorAll("video").forEach((video) => void playAsBlob(video));
  wireLike(node.querySelector<HTMLElement>('[role="group"] button:nth-child(3)')!, post.id);
  const quotedLike = node.querySelector<HTMLElement>('[data-testid="quoteTweet"] button');
  if (quotedLike) wireLike(quotedLike, post.quoted.id);
  onClick(node.querySelector<HTMLElement>('[role="group"] button:nth-child(1)')!, `reply:${post.id}`, () =>
    openReplyOverlay(post),
  );
  return node;
}

function wireLike(like: HTMLElement, id: string): void {
  onClick(like, `like:${id}`, async () => {
    const { liked } = await api("like", { id });
    // The site may take a like and show it late, or never.
    if (!session.likes_never_show) like.dataset.testid = toggleId(liked ? "unlike" : "like");
  });
}

/** A post quoted inside another, with a like control of its own and no action bar. */
function quotedPost(quoted: Data): string {
  const author = account(quoted.author);
  return `
    <div data-testid="quoteTweet" role="link" class="quote">
      <div><span>${escaped(author.name)}</span> <span>@${quoted.author}</span></div>
      <div data-testid="${tid("tweetText")}">${escaped(quoted.text)}</div>
      <button data-testid="${toggleId(quoted.liked ? "unlike" : "like")}" aria-label="Like">${quoted.likes}</button>
    </div>`;
}

/** The address changes at once; the post paints a moment later, as it does on X. */
function openPost(id: string, author: string): void {
  go(`/${author}/status/${id}`);
}

export interface Feed {
  kind: string;
  [key: string]: unknown;
}

/** A list that loads its next page when the window nears its end; its first page may have come already. */
export async function showList(
  column: HTMLElement,
  feed: Feed,
  draw: (item: Data) => HTMLElement,
  first?: Data,
): Promise<void> {
  let offset = 0;
  let loading = false;
  let more = true;
  const show = (page: Data) => {
    page.items.forEach((item: Data) => column.append(draw(item)));
    offset += page.items.length;
    more = page.more;
  };
  const load = async () => {
    if (loading || !more) return;
    loading = true;
    const page = await api(feed.kind === "followers" || feed.kind === "people" ? "accounts" : "list", {
      ...feed,
      offset,
    });
    if (!column.isConnected) return;
    show(page);
    loading = false;
  };
  // Like X, the next page is asked for well before the end is in view.
  const nearEnd = () => innerHeight + scrollY >= document.documentElement.scrollHeight - 4000;
  const onScroll = () => {
    if (!column.isConnected) removeEventListener("scroll", onScroll);
    else if (nearEnd()) void load();
  };
  addEventListener("scroll", onScroll);
  if (first) show(first);
  else await load();
}

const REPLY_SHOWS_MS = 300;
const EDITOR_DEPTH = 20;

/** The reply editor under a post, with its Reply control some twenty levels above the editor. */
function replyComposer(post: Data): HTMLElement {
  const box = element('<div class="composer"></div>');
  const editor = element('<div data-testid="tweetTextarea_0" contenteditable="true" role="textbox"></div>');
  let nested: HTMLElement = editor;
  for (let depth = 0; depth < EDITOR_DEPTH; depth++) {
    const wrapper = element("<div></div>");
    wrapper.append(nested);
    nested = wrapper;
  }
  const button = element(
    '<button data-testid="tweetButtonInline" type="button" disabled><span>Reply</span></button>',
  ) as HTMLButtonElement;
  box.append(nested, button);
  const text = () => editor.innerText.replace(/\n+$/, "");
  // Read without layout, since it runs at every key.
  editor.addEventListener("input", () => (button.disabled = !editor.textContent!.trim()));
  onClick(button, "reply", async () => {
    if (button.disabled) return;
    const { post: reply } = await api("compose", { text: text(), reply_to: post.id });
    editor.replaceChildren();
    button.disabled = true;
    if (!reply) return;
    await pause(REPLY_SHOWS_MS);
    box.after(article(reply, post.author));
  });
  return box;
}

/** As on X, the post arrives with the first page of its replies, and both are drawn at once. */
export async function showConversation(main: HTMLElement, id: string): Promise<void> {
  const [{ post }, replies] = await Promise.all([api("post", { id }), api("list", { kind: "replies", id, offset: 0 })]);
  await pause(40);
  if (!main.isConnected) return;
  if (!post) {
    main.append(element("<div>Hmm...this page doesn’t exist.</div>"));
    return;
  }
  // An address without the author's name leads to the one with it.
  if (location.pathname.startsWith("/i/web/status/")) history.replaceState(null, "", `/${post.author}/status/${id}`);
  const region = element('<section role="region" aria-label="Timeline: Conversation"></section>');
  main.append(region);
  region.append(article(post), replyComposer(post));
  if (session.covered_likes) cover(region.querySelector('[role="group"] button:nth-child(3)')!);
  // Recommendations come after the replies, unlabelled, in the same region.
  await showList(
    region,
    { kind: "replies", id },
    (reply) => article(reply, reply.labelled ? post.author : ""),
    replies,
  );
}
