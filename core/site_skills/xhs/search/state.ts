import { $$, anyVisible, text, visibleElements } from "../../common/dom";
import { currentPath } from "../addresses";
import { loginWallVisible } from "../login";
import { CARD_SELECTOR } from "./cards";
import { findSearchInput } from "./input";

const BLOCKER_SELECTOR = ["captcha", "verify", "verification", "security", "risk", "limit", "exception", "error-page"]
  .map((word) => `[class*="${word}" i]`)
  .join(", ");
const RATE_LIMIT = /300013|访问过于频繁|访问频繁|请求过于频繁|too many requests|rate[ -]?limit/i;
const SECURITY_CHECK = /安全验证|风险验证|异常访问|unusual traffic|security verification|captcha/i;

/** Holds neither the query nor the cards, so that a search about captchas is not taken for one. */
function blockerText(pageIsBare: boolean): string {
  const address = location.href.replace(/([?&]keyword=)[^&#]*/g, "$1");
  const wholePage = pageIsBare ? [document.title, text(document)] : [];
  return [address, ...visibleElements(BLOCKER_SELECTOR).map(text), ...wholePage].join(" ");
}

export function searchState() {
  const input = findSearchInput();
  const cardCount = $$(CARD_SELECTOR).length;
  const blockers = blockerText(!input && cardCount === 0);
  return {
    ok: true,
    page_state: currentPath() === "/search_result" ? "search_results" : "unknown",
    url: location.href,
    url_keyword: new URLSearchParams(location.search).get("keyword") ?? "",
    input_keyword: input?.value.trim() ?? "",
    card_count: cardCount,
    loading: anyVisible('.loading, .spinner, [class*="loading"]'),
    has_no_results: /暂无|没有找到|无结果|换个词试试|no result/i.test(text(document)),
    login_required: loginWallVisible(),
    rate_limited: RATE_LIMIT.test(blockers),
    security_verification: SECURITY_CHECK.test(blockers),
  };
}
