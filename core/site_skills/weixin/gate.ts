// What Sogou and WeChat show in place of a page: a verification, a rate limit, or an article that has gone.
import { $, text } from "../common/dom";

export type Failure = { ok: false; reason: string; url: string };

export const failure = (reason: string): Failure => ({ ok: false, reason, url: location.href });

const RATE_LIMITED = ["访问过于频繁", "操作频繁"];
const CHALLENGE = ["环境异常", "完成验证", "请输入验证码", "安全验证"];
const UNAVAILABLE = ["该内容已被发布者删除", "此内容因违规无法查看", "内容已删除", "该内容暂时无法查看", "链接已过期"];

export const textOf = (selector: string, root: ParentNode = document): string => text($(selector, root));

function reasonOfBody(): string | null {
  const body = document.body?.innerText ?? "";
  const has = (phrases: string[]) => phrases.some((phrase) => body.includes(phrase));
  if (has(RATE_LIMITED) || body.toLowerCase().includes("too many requests")) return "rate_limited";
  if (has(CHALLENGE)) return "challenge_required";
  if (has(UNAVAILABLE)) return "article_unavailable";
  return null;
}

export function gate(): Failure | null {
  if (/antispider|captcha|verify/i.test(location.pathname) || $("#seccodeImage, #tcaptcha_iframe")) {
    return failure("challenge_required");
  }
  // Article prose may speak of verification or rate limits, so the words count only on a page without a body.
  const reason = textOf("#js_content") ? null : reasonOfBody();
  return reason ? failure(reason) : null;
}
