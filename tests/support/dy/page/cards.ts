// The lazy feeds of cards: search results with live rooms among them, and a creator's grid.
import { api, element, escaped, later, session, whenNearEnd, type Data } from "./app";

function picture(id: string): string {
  return `https://${session.pictureHost}/obj/${id}.jpeg`;
}

function resultCard(card: Data): HTMLElement {
  if (session.changedCards) return element(`<article class="tile">${escaped(card.title)}</article>`);
  if (card.live) {
    return element(`<li class="search-result-card"><a href="https://live.douyin.com/${card.id}">
      <div class="videoImage"><img src="${picture(card.id)}" alt="" /></div><span>直播中</span>
      <div data-e2e="search-card-desc">${escaped(card.title)}</div></a></li>`);
  }
  return element(`<li class="search-result-card">
    <a href="/video/${card.id}"><div class="videoImage"><img src="${picture(card.id)}" alt="" />
      <span class="duration">${card.duration}</span></div>
      <div data-e2e="search-card-desc">${escaped(card.title)}</div></a>
    <a href="/user/${card.author.secUid}"><span data-e2e="search-card-author">${escaped(card.author.name)}</span></a>
    <span data-e2e="search-card-like-count">${card.likes}</span>
  </li>`);
}

function gridCard(work: Data): HTMLElement {
  const duration = `0:${String(work.duration).padStart(2, "0")}`;
  return element(`<li><a href="/video/${work.id}"><div class="videoImage"><img src="${picture(work.id)}" alt="" />
    <span class="duration">${duration}</span></div><p class="title">${escaped(work.description)}</p>
    <span class="like-count">${work.likes}</span></a></li>`);
}

/** Fills `list` a page at a time, as the window nears its end. Settles once the first page is drawn. */
export function lazyFeed(list: HTMLElement, endpoint: string, request: object, onRefused?: () => void): Promise<void> {
  let offset = 0;
  let more = true;
  let loading = false;
  async function loadPage(): Promise<void> {
    if (!more || loading) return;
    loading = true;
    await later();
    const page = await api(endpoint, { ...request, offset });
    loading = false;
    if (!list.isConnected) return;
    if (page.refused) {
      more = false;
      return onRefused?.();
    }
    offset += page.items.length;
    more = page.hasMore;
    list.append(...page.items.map(endpoint === "search" ? resultCard : gridCard));
    // As a sentinel at the end does, it keeps loading while the end stays in sight.
    if (nearEnd()) loadPage();
  }
  const nearEnd = whenNearEnd(loadPage);
  return loadPage();
}
