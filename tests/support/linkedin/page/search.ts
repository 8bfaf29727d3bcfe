// Search pages, ten cards at a time as the window nears the end of the list.
import { api, type Data, element, escaped, media, session } from "./app";

function classicCard(card: Data): string {
  if (card.kind === "post") {
    return `<li class="reusable-search__result-container" data-urn="urn:li:activity:${card.id}"><div class="update-card">
      <a href="/in/${card.author.id}/" aria-label="View ${escaped(card.author.name)}’s profile">${escaped(card.author.name)}</a>
      <div class="update-components-text">${escaped(card.text)}</div>
      <a href="/feed/update/urn:li:activity:${card.id}/">See post</a></div></li>`;
  }
  const path = card.kind === "company" ? "company" : "in";
  const picture = card.kind === "company" ? media(`company-logo-${card.id}`) : media(`profile-displayphoto-${card.id}`);
  return `<li class="reusable-search__result-container"><div class="entity-result__item">
    <img src="${picture}" alt="">
    <span class="entity-result__title-text"><a href="/${path}/${card.id}/?trk=search"><span aria-hidden="true">${escaped(card.name)}</span></a></span>
    ${card.kind === "company" ? "" : "<span>• 2nd</span>"}
    <div class="entity-result__primary-subtitle">${escaped(card.headline)}</div>
    <div class="entity-result__secondary-subtitle">${escaped(card.location)}</div>
    ${card.followers ? `<div>${escaped(card.followers)}</div>` : ""}
    <button>${card.kind === "company" ? "Follow" : "Connect"}</button></div></li>`;
}

function listItemCard(card: Data): string {
  if (card.kind === "post") {
    return `<div role="listitem"><h2>Feed post</h2><a href="/in/${card.author.id}/">${escaped(card.author.name)}</a>
      <div data-testid="expandable-text-box">${escaped(card.text)}</div>
      <a href="/feed/update/urn:li:activity:${card.id}/">See post</a></div>`;
  }
  const path = card.kind === "company" ? "company" : "in";
  return `<div role="listitem"><a href="/${path}/${card.id}/"><img src="${media(`profile-displayphoto-${card.id}`)}" alt=""></a>
    <a href="/${path}/${card.id}/">${escaped(card.name)}</a><p>${escaped(card.headline)}</p><p>${escaped(card.location)}</p></div>`;
}

/** Neither a class nor a role that the site used to have. */
const unknownCard = (card: Data): string =>
  `<li class="x-result"><a href="/${card.kind === "company" ? "company" : card.kind === "post" ? "feed/update/urn:li:activity:" : "in"}/${card.id}/">${escaped(card.name ?? card.text)}</a><span>${escaped(card.headline ?? "")}</span></li>`;

export async function showSearch(main: HTMLElement, type: string): Promise<void> {
  const query = new URL(location.href).searchParams.get("keywords") ?? "";
  const markup = session.markup;
  const list = element(markup === "list_items" ? '<div role="list"></div>' : "<ul></ul>");
  main.append(list);
  const render = markup === "list_items" ? listItemCard : markup === "unknown" ? unknownCard : classicCard;
  let offset = 0;
  let loading = false;
  let more = true;
  // As the site's observer of the list's end does, it loads again when a page arrives with the end still in view.
  const nearEnd = () => scrollY + innerHeight >= document.documentElement.scrollHeight - 150;
  const load = async (): Promise<void> => {
    if (loading || !more) return;
    loading = true;
    const page = await api("search", { type, query, offset });
    if (offset === 0 && page.cards.length === 0) {
      main.append(element('<div class="search-reusables__no-results"><h2>No results found</h2></div>'));
    }
    for (const card of page.cards) list.append(element(render(card)));
    offset += page.cards.length;
    more = page.more;
    loading = false;
    if (offset > 0 && nearEnd()) await load();
  };
  await load();
  addEventListener("scroll", () => {
    if (nearEnd()) load();
  });
}
