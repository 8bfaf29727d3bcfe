// The result grid, drawn as the site draws it: its cards' play addresses exist only on their rendered items.
import { createElement as h, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { api, type Data, whenNearEnd } from "./site";

function Card({ item, redesigned }: { item: Data; redesigned: boolean }) {
  const link = redesigned ? `/v/${item.id}.html` : `/@${item.author.uniqueId}/video/${item.id}`;
  return h(
    "div",
    redesigned ? { className: "card tile" } : { className: "card", "data-e2e": "search-card-video" },
    h("a", { href: link }, h("img", { src: item.cover, alt: item.desc })),
    h("div", { "data-e2e": redesigned ? undefined : "search-card-desc" }, item.desc),
    h("a", { href: `/@${item.author.uniqueId}` }, item.author.nickname),
    h("strong", { "data-e2e": "video-views" }, item.views),
  );
}

function Grid({ query, first, redesigned }: { query: string; first: Data; redesigned: boolean }) {
  const [items, setItems] = useState<Data[]>(first.items);
  useEffect(() => {
    let offset = first.items.length;
    whenNearEnd(window, async () => {
      const next = await api("search", { q: query, offset });
      offset += next.items.length;
      setItems((shown) => [...shown, ...next.items]);
      return next.hasMore;
    });
  }, []);
  return h(
    "div",
    { className: "grid" },
    items.map((item) => h(Card, { key: item.id, item, redesigned })),
  );
}

export function renderGrid(root: HTMLElement, query: string, first: Data, redesigned: boolean): void {
  createRoot(root).render(h(Grid, { query, first, redesigned }));
}
