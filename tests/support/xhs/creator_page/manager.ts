import { api, element, escaped, find, type Data } from "../page/app";

const PAGE_SIZE = 40;
const BATCH_SIZE = 20;

function card({ id, title, time }: Data): HTMLElement {
  const impression = JSON.stringify({ noteTarget: { value: { noteId: id.toUpperCase() } } });
  return element(`<div class="note-card" data-impression="${escaped(impression)}">
    <div class="note-card__title">${escaped(title)}</div><span>${time}</span>
  </div>`);
}

/** A page loads in batches as it is scrolled, and its first batch `listDelay` ms after the account. */
export async function showManager(main: HTMLElement, listDelay: number, showsCount: boolean, first = 0): Promise<void> {
  const batchAt = (offset: number) => api("notes", { offset: first + offset, count: BATCH_SIZE });
  await new Promise((resolve) => setTimeout(resolve, listDelay));
  const { notes, total } = await batchAt(0);
  const count = showsCount ? `<div>全部 ${total}</div>` : "";
  main.replaceChildren(element(`<div>${count}<div class="note-list"></div></div>`));
  const list = find(main, ".note-list");
  let canLoad = false;

  function add(batch: Data[]): void {
    list.append(...batch.map(card));
    const hasMore = first + list.childElementCount < total;
    canLoad = hasMore && list.childElementCount < PAGE_SIZE;
    if (!hasMore || canLoad) return;
    main.appendChild(element("<button>下一页</button>")).onclick = () =>
      showManager(main, listDelay, showsCount, first + PAGE_SIZE);
  }

  list.addEventListener("scroll", async () => {
    if (!canLoad || list.scrollTop + list.clientHeight + 20 < list.scrollHeight) return;
    canLoad = false;
    add((await batchAt(list.childElementCount)).notes);
  });
  add(notes);
}
