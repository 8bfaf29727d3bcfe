import { api, element, find, go, onClick, recordInput, session, state } from "./app";
import { showFeed } from "./feed";
import { showNotePage } from "./note";
import { showAlbum, showProfile } from "./profile";
import { searchComposer, showResults } from "./search";

const SIGN_IN_POLL_MS = 100;

const ROUTES: [RegExp, (main: HTMLElement, id: string) => unknown][] = [
  [/^\/(?:explore|discovery\/item)\/(\w+)$/, showNotePage],
  [/^\/search_result\/?$/, showResults],
  [/^\/search_result_ai$/, (main) => main.append(element("<article>点点正在为你总结答案</article>"))],
  [/^\/user\/profile\/([^/]+)$/, showProfile],
  [/^\/board\/(\w+)$/, showAlbum],
  [/^\/(?:explore\/?)?$/, (main) => showFeed(main, {})],
];

function route(): void {
  state.search.feeds._value = [];
  const main = element("<main></main>");
  find(document, "main").replaceWith(main);
  scrollTo(0, 0);
  const [pattern, show] = ROUTES.find(([pattern]) => pattern.test(location.pathname)) ?? [];
  if (show) show(main, pattern!.exec(location.pathname)![1]!);
  else main.append("你访问的页面不见了");
}

function sidebar(): HTMLElement {
  const bar = element('<ul class="side-bar"><li class="side-bar-component">发现</li></ul>');
  if (session.viewer) {
    const address = `/user/profile/${session.viewer.userId}`;
    const entry = element(`<li class="user side-bar-component"><a href="${address}">我</a></li>`);
    bar.append(onClick(entry, "me", () => go(address)));
  } else {
    bar.append(element('<li><button class="side-bar-component login-btn">登录</button></li>'));
  }
  return bar;
}

async function awaitSignIn(): Promise<void> {
  document.body.replaceChildren(
    sidebar(),
    element('<div class="reds-modal login-modal"><div class="login-container">扫码登录<br>手机号登录</div></div>'),
  );
  while (!session.viewer) {
    await new Promise((resolve) => setTimeout(resolve, SIGN_IN_POLL_MS));
    Object.assign(session, await api("session"));
  }
}

async function start(): Promise<void> {
  recordInput();
  Object.assign(session, await api("session"));
  if (!session.viewer) await awaitSignIn();
  document.body.replaceChildren(searchComposer(), sidebar(), element("<main></main>"));
  addEventListener("route", route);
  route();
}

start();
