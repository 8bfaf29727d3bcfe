// Where the tab is, whether it is signed in, and what blocks it.
import { resultLinks, searchSurfaceActive, currentSearchQuery } from "./search_surface";
import {
  activePostDialog,
  activePostIdentity,
  all,
  canonicalPageUrl,
  cleanText,
  isChallengeRoute,
  isLoginRoute,
  KEYWORD_SEARCH_PATH,
  metaContent,
  POST_PATH,
  postIdentity,
  profilePageUsername,
  visible,
} from "./site";

export function pageType(): string {
  const path = location.pathname;
  if (isLoginRoute()) return "login";
  if (isChallengeRoute()) return "challenge";
  if (KEYWORD_SEARCH_PATH.test(path)) return "search";
  const identity = POST_PATH.test(path) ? postIdentity(location.href) : null;
  if (identity) return identity.kind;
  if (/^\/explore\/tags\//i.test(path)) return "hashtag";
  if (/^\/explore\/locations\//i.test(path)) return "location";
  if (profilePageUsername()) return "profile";
  if (/^\/(?:reels|explore)(?:\/|$)/i.test(path)) return "explore";
  if (path === "/" || path === "") return "home";
  return "unknown";
}

export function challengeRequired(): boolean {
  if (isChallengeRoute()) return true;
  const selectors = [
    'form[action*="/challenge/"]',
    'iframe[title*="challenge" i]',
    'iframe[title*="captcha" i]',
    '[data-testid*="challenge" i]',
  ];
  return selectors.some((selector) => all(selector).some(visible));
}

/** A sign-in wall. The open post's own dialog is the post, whose caption may well say "sign up". */
export function loginGatePresent(): boolean {
  if (isLoginRoute()) return true;
  if (all('input[type="password"]').some(visible)) return true;
  const postDialog = activePostDialog(activePostIdentity());
  return all('[role="dialog"]').some(
    (dialog) =>
      dialog !== postDialog &&
      /(log in|sign up|login|注册|登录|iniciar sesi[oó]n|connexion)/i.test((dialog.textContent || "").slice(0, 2000)),
  );
}

export function hasPostContent(): boolean {
  const identity = postIdentity(location.href);
  if (!identity) return false;
  const dialog = activePostDialog(activePostIdentity());
  if (dialog && all('h1, img[src], video, time[datetime], textarea, [contenteditable="true"]', dialog).some(visible))
    return true;
  if (metaContent("og:type") !== "article") return false;
  return Boolean(
    metaContent("og:description") || metaContent("description") || document.querySelector("main img[src], main video"),
  );
}

export function hasProfileContent(): boolean {
  return (
    Boolean(profilePageUsername()) &&
    (Boolean(metaContent("og:title")) || Boolean(document.querySelector("main h1, main h2")))
  );
}

export function rateLimited(): boolean {
  const marker = ['[role="alert"]', '[data-testid*="rate" i]', "main h1"]
    .map((selector) => all(selector).find(visible))
    .find(Boolean);
  if (!marker || hasPostContent() || hasProfileContent() || resultLinks().length > 0) return false;
  return /(please wait a few minutes|try again later|too many requests|rate limit|稍后再试|请求过于频繁|操作过于频繁)/i.test(
    cleanText(marker, 2000),
  );
}

export function loginState() {
  let login = "unknown";
  if (all('a[href^="/direct/inbox"]').some(visible)) login = "in";
  else if (
    /^\/accounts\/(?:login|emailsignup|signup)(?:\/|$)/i.test(location.pathname) ||
    all('input[name="pass"]').some(visible) ||
    all('a[href^="/accounts/login"]').some(visible)
  )
    login = "out";
  return { ok: true, login, url: location.href };
}

export function pageState() {
  const { login } = loginState();
  const challenge = challengeRequired();
  const limited = rateLimited();
  const gate = loginGatePresent();
  const surface = searchSurfaceActive();
  const links = surface ? resultLinks().length : 0;
  const bodyLength = cleanText(document.body, 200000).length;
  const ready = document.readyState;
  const hydrated = ready !== "loading" && (bodyLength > 20 || challenge || limited);
  return {
    // A page that has drawn nothing yet has shown no gate either: it is not yet a state to go by.
    ok: !challenge && !limited && login !== "out" && !gate && hydrated,
    site: "instagram",
    url: location.href,
    canonical_url: canonicalPageUrl(),
    title: document.title || "",
    page_type: pageType(),
    ready_state: ready,
    body_text_len: bodyLength,
    authenticated: login === "in",
    login,
    login_required: login === "out",
    login_gate_present: gate,
    challenge_required: challenge,
    rate_limited: limited,
    content_available: hasPostContent() || hasProfileContent() || links > 0,
    result_count: links,
    search_query: surface ? currentSearchQuery() : "",
    profile_username: profilePageUsername(),
    hydrated,
    blank_or_throttled: ready === "loading" || (bodyLength < 20 && !challenge && !limited),
  };
}
