import { api, element, escaped, find, onClick, session, type Data } from "./app";
import { openOverlay } from "./note";

const LOAD_AHEAD_PX = 600;

function card({ id, xsecToken, noteCard }: Data, linkPrefix: string): HTMLElement {
  if (session.redesigned_cards)
    return element(`<article class="tile" data-key="${id}">${escaped(noteCard.displayTitle)}</article>`);
  const section = element(`<section class="note-item">
    <a href="/explore/${id}" hidden></a>
    <a class="cover" href="${linkPrefix}/${id}?xsec_token=${encodeURIComponent(xsecToken)}">
      <img src="${noteCard.cover.urlDefault}" loading="lazy">${noteCard.type === "video" ? '<i class="play-icon"></i>' : ""}
    </a>
    <a class="title"><span>${escaped(noteCard.displayTitle)}</span></a>
    <div class="author-wrapper">
      <a class="author" href="/user/profile/${noteCard.user.userId}"><span class="name">${noteCard.user.nickname}</span></a>
      <span class="like-wrapper"><span class="count">${noteCard.interactInfo.likedCount}</span></span>
    </div>
  </section>`);
  onClick(find(section, ".cover"), `card:${id}`, () => openOverlay(id, xsecToken));
  return section;
}

/** Shows the notes that `query` selects, a page at a time as the window nears their end. */
export function showFeed(
  parent: HTMLElement,
  query: Data,
  onLoad?: (items: Data[], hasMore: boolean) => void,
): HTMLElement {
  const feed = element('<div class="feeds-page"><div class="feeds-container"></div></div>');
  parent.append(feed);
  const linkPrefix = query.author ? `/user/profile/${query.author}` : "/search_result";
  const items: Data[] = [];
  let canLoad = true;

  async function loadPage(): Promise<void> {
    canLoad = false;
    const spinner = feed.appendChild(element('<div class="loading">加载中</div>'));
    const page = await api("feed", { ...query, offset: items.length });
    if (!feed.isConnected) return;
    spinner.remove();
    items.push(...page.items);
    find(feed, ".feeds-container").append(...page.items.map((item: Data) => card(item, linkPrefix)));
    if (items.length === 0) feed.append("没有找到相关内容");
    onLoad?.(items, page.hasMore);
    canLoad = page.hasMore;
  }

  addEventListener("scroll", () => {
    const nearEnd = scrollY + innerHeight + LOAD_AHEAD_PX >= document.documentElement.scrollHeight;
    if (feed.isConnected && canLoad && nearEnd) loadPage();
  });
  loadPage();
  return feed;
}
