// The Sogou page of WeChat article results.
import { $, $$, text } from "../common/dom";
import { SEARCH_HOST, ARTICLE_HOST } from "./addresses";
import { failure, gate, textOf } from "./gate";

export type SearchArguments = { query?: string; page?: number; limit?: number };

const EMPTY_RESULT = ["没有找到", "未找到", "暂无相关", "找不到和"];

const urlQuery = (): string | null => new URL(location.href).searchParams.get("query");
const urlPage = (): number => Number(new URL(location.href).searchParams.get("page") || 1);

export function searchState(args: SearchArguments = {}) {
  const blocked = gate();
  if (blocked) return blocked;
  const url = new URL(location.href);
  if (url.hostname !== SEARCH_HOST || url.pathname !== "/weixin" || url.searchParams.get("type") !== "2") {
    return failure("wrong_search_route");
  }
  if (args.query != null && args.query !== urlQuery()) return failure("query_mismatch");
  if (args.page != null && args.page !== urlPage()) return failure("page_mismatch");
  if ($(".news-list h3 a")) return { ok: true };
  const body = document.body?.innerText ?? "";
  if (EMPTY_RESULT.some((phrase) => body.includes(phrase))) return { ok: true, empty: true };
  return failure("search_not_ready");
}

function resultCard(item: HTMLElement) {
  const anchor = $<HTMLAnchorElement>("h3 a", item);
  if (!anchor) return null;
  let link: URL;
  try {
    link = new URL(anchor.href);
  } catch {
    return null;
  }
  const isResultLink = (link.hostname === SEARCH_HOST && link.pathname === "/link") || link.hostname === ARTICLE_HOST;
  if (link.protocol !== "https:" || !isResultLink) return null;
  return {
    title: text(anchor),
    url: link.href,
    snippet: textOf(".txt-info", item),
    author: textOf(".s-p .all-time-y2", item),
    published_at: textOf(".s-p .s2", item),
  };
}

export function searchResults(args: SearchArguments = {}) {
  const state = searchState(args);
  if (state.ok !== true) return state;
  const limit = Math.min(Math.max(Math.trunc(args.limit || 10), 1), 10);
  const cards = $$(".news-list > li")
    .map(resultCard)
    .filter((card) => card !== null)
    .slice(0, limit);
  return {
    query: urlQuery(),
    page: urlPage(),
    results: cards,
    has_more: $$("a").some((anchor) => anchor.innerText.trim() === "下一页"),
  };
}
