import { reportDrawn } from "../../site/page";
import { api, element, recordInput, session } from "./app";
import { lazyFeed } from "./cards";
import { header, loginPanel } from "./header";
import { showCreator } from "./profile";
import { showWork } from "./video";

const SESSION_POLL_MS = 100;

function showHome(main: HTMLElement): void {
  main.append(element("<div>抖音首页：推荐、关注、朋友，记录美好生活的每一刻</div>"));
}

// Whether the page shows the address at which its document loaded: a search there may land on the home page.
let firstRoute = true;

function showResults(main: HTMLElement, query: string): Promise<void> | void {
  if (session.searchLandsOnHome && firstRoute) {
    history.replaceState(null, "", "/");
    return showHome(main);
  }
  const list = element('<ul data-e2e="search-result-list"></ul>');
  main.append(element(`<div>搜索结果：${decodeURIComponent(query)}</div>`), list);
  return lazyFeed(list, "search", { query: decodeURIComponent(query) });
}

const ROUTES: [RegExp, (main: HTMLElement, match: string) => unknown][] = [
  [/^\/video\/(\d+)$/, showWork],
  [/^\/user\/([\w.-]+)$/, showCreator],
  [/^\/search\/([^/]+)$/, showResults],
  [/^\/$/, showHome],
];

/** Settles once the page has drawn what it shows first. */
function route(): unknown {
  const main = element("<main></main>");
  document.querySelector("main")?.remove();
  document.body.append(main);
  scrollTo(0, 0);
  const [pattern, show] = ROUTES.find(([pattern]) => pattern.test(location.pathname)) ?? [];
  const drawn = show ? show(main, pattern!.exec(location.pathname)![1]!) : main.append("页面不存在");
  firstRoute = false;
  return drawn;
}

function showApp(): unknown {
  document.body.replaceChildren(header(), ...(session.signedIn ? [] : [loginPanel()]));
  return route();
}

function showWall(): void {
  document.body.replaceChildren(
    element('<div role="dialog" class="login-modal">登录后查看更多精彩内容<br />扫码登录 手机号登录</div>'),
  );
}

/** Notices a sign-in, or the wall going, as an open page of the site does. */
async function followSession(): Promise<void> {
  for (;;) {
    await new Promise((resolve) => setTimeout(resolve, SESSION_POLL_MS));
    const next = await api("session");
    const changed = next.signedIn !== session.signedIn || next.loginWall !== session.loginWall;
    Object.assign(session, next);
    if (changed) (session.loginWall ? showWall : showApp)();
  }
}

async function start(): Promise<void> {
  (self as unknown as { __pace_f: unknown[] }).__pace_f = [];
  recordInput();
  Object.assign(session, await api("session"));
  if (session.blank) return;
  if (session.verification) {
    document.title = "验证码中间页";
    document.body.append(
      element('<div id="captcha_container">为了保护你的账号安全，请完成下列验证后继续：拖动滑块完成拼图</div>'),
    );
    return;
  }
  addEventListener("route", route);
  addEventListener("popstate", route);
  const drawn = (session.loginWall ? showWall : showApp)();
  void followSession();
  await drawn;
}

void start().finally(reportDrawn);
