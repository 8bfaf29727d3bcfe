// A work's page. It paints the description first, then the creator and a player fed from separate video and audio
// streams through a `blob:` address, and loads its comments as their panel scrolls.
import {
  api,
  element,
  escaped,
  find,
  later,
  localWallTime,
  reportScroll,
  session,
  whenNearEnd,
  type Data,
} from "./app";

function meta(property: string, content: string): void {
  document.head.append(element(`<meta property="${property}" content="${escaped(content)}" />`));
}

function commentItem(comment: Data): HTMLElement {
  return element(`<div data-e2e="comment-item" data-comment-id="${comment.id}">
    <a href="/user/${comment.authorId}">${escaped(comment.author)}</a>
    <span class="comment-content">${escaped(comment.text)}</span>
    <span data-e2e="comment-like-count">${comment.likes}</span><span class="time">${escaped(comment.time)}</span>
  </div>`);
}

function thread(comment: Data): HTMLElement {
  const node = element('<div class="comment-thread"></div>');
  node.append(commentItem(comment));
  if (comment.replies.length) {
    const unfold = element(`<button data-control="expand-replies">展开更多回复</button>`);
    unfold.addEventListener("click", () => {
      const replies = element('<ul class="reply-list"></ul>');
      for (const reply of comment.replies) {
        const item = element("<li></li>");
        item.append(commentItem(reply));
        replies.append(item);
      }
      unfold.replaceWith(replies);
    });
    node.append(unfold);
  }
  return node;
}

function commentPanel(id: string): HTMLElement {
  const panel = element('<div data-e2e="comment-list"><div class="comment-loading">加载中</div></div>');
  if (session.commentsNeverLoad) return panel;
  let offset = 0;
  let more = true;
  let loading = false;
  const loadPage = async () => {
    if (!more || loading) return;
    loading = true;
    await later();
    const page = await api("comments", { id, offset });
    loading = false;
    find(panel, ".comment-loading")?.remove();
    offset += page.items.length;
    more = page.hasMore;
    panel.append(...page.items.map(thread));
  };
  whenNearEnd(loadPage, panel);
  // Every step that a reader asks of the panel, also one at its end that moves nothing.
  const scrollBy = panel.scrollBy.bind(panel);
  panel.scrollBy = ((options: ScrollToOptions) => {
    reportScroll("comments", new Event("scroll"));
    scrollBy(options);
  }) as typeof panel.scrollBy;
  loadPage();
  return panel;
}

async function play(video: HTMLVideoElement, work: Data): Promise<void> {
  const stream = async (path: string) => (await fetch(`https://${session.videoHost}${path}`)).arrayBuffer();
  const [picture] = await Promise.all([stream(work.videoPath), stream(work.audioPath)]);
  video.src = URL.createObjectURL(new Blob([picture], { type: "video/mp4" }));
}

export async function showWork(main: HTMLElement, id: string): Promise<void> {
  await later();
  const { work } = await api("work", { id });
  if (!work || work.unavailable) return void main.append(element("<div>作品不存在，去看看其他作品吧</div>"));
  document.title = `${work.description} - 抖音`;
  meta("og:title", work.description);
  meta("lark:url:video_iframe_url", `https://www.douyin.com/light/${work.id}`);
  meta("lark:url:video_cover_image_url", `https://${session.pictureHost}/obj/${work.id}.jpeg`);
  const page = element(`<div class="detailPage"><div data-e2e="detail-video-info">
    <h1>${escaped(work.description)}</h1>
    <span data-e2e="detail-video-publish-time">发布时间：${localWallTime(work.createdAt)}</span>
  </div></div>`);
  main.append(page);

  await later();
  page.prepend(
    element(`<div data-e2e="user-info"><a href="/user/${work.author.secUid}">${escaped(work.author.name)}</a></div>`),
  );
  const player = element(`<div data-e2e="player-container"><video muted></video>
    <div data-e2e="video-player-digg">${work.likes}</div>
    <div data-e2e="feed-comment-icon">${work.commentsCount}</div>
    <div data-e2e="video-player-share">分享</div><div data-e2e="video-player-collect">收藏</div></div>`);
  page.append(player, commentPanel(work.id));
  await play(find<HTMLVideoElement>(player, "video"), work);
}
