import { api, element, onClick, recordInput, reportDrawn, session, showChallenge, wait } from "./app";
import { showKeywordGrid, showProfile } from "./grid";
import { showPostPage } from "./post";

const SIGN_IN_POLL_MS = 150;

function nav(): HTMLElement {
  const bar = element("<nav></nav>");
  bar.append(element('<a href="/">Home</a>'));
  bar.append(onClick(element('<a href="#" role="link" aria-label="Search">Search</a>'), "search", openSearchPanel));
  if (session.viewer) {
    bar.append(element('<a href="/direct/inbox/">Messages</a>'));
    bar.append(
      element(
        `<a href="/${session.viewer}/"><img src="https://scontent.cdninstagram.com/v/t51.2885-19/me.jpg" alt="${session.viewer}'s profile picture" width="24"> Profile</a>`,
      ),
    );
  } else {
    bar.append(element('<a href="/accounts/login/">Log In</a>'));
  }
  return bar;
}

function openSearchPanel(): void {
  if (document.querySelector(".search-panel")) return;
  const panel = element(
    '<div class="search-panel"><input type="text" placeholder="Search" aria-label="Search input"><div class="list"></div></div>',
  );
  const input = panel.querySelector("input")!;
  const list = panel.querySelector(".list")!;
  // Like the site's, the field answers a script's input events.
  input.addEventListener("input", async () => {
    const query = input.value;
    const { accounts } = await api("accounts", { q: query.trim().toLowerCase() });
    if (input.value !== query) return;
    list.replaceChildren(
      ...accounts.map((account: any) =>
        element(`<a href="/${account.username}/"><img src="https://scontent.cdninstagram.com/v/t51.2885-19/${account.username}.jpg" alt="${account.username}'s profile picture" width="24">
          <div>${account.username}</div><div>${account.name}</div>${account.subtitle ? `<div>${account.subtitle}</div>` : ""}</a>`),
      ),
    );
  });
  document.body.append(panel);
}

function loginForm(main: HTMLElement): void {
  main.append(
    element(`<form class="login"><input name="username" aria-label="Phone number, username, or email">
    <input name="pass" type="password" aria-label="Password"><button type="button">Log in</button></form>`),
  );
}

async function awaitSignIn(): Promise<void> {
  while (!session.viewer) {
    await wait(SIGN_IN_POLL_MS);
    Object.assign(session, await api("session"));
  }
  // As the site does, a sign-in on the login form goes on to where it was asked to.
  const next = new URL(location.href).searchParams.get("next");
  if (/^\/accounts\/login/.test(location.pathname)) location.assign(next?.startsWith("/") ? next : "/");
  else location.reload();
}

async function route(): Promise<void> {
  const main = element("<main></main>");
  document.body.replaceChildren(nav(), main);
  const path = location.pathname;
  if (session.challenge) return showChallenge();
  const post = /^\/(?:[\w.]+\/)?(?:p|reel)\/([\w-]+)\/?$/.exec(path);
  const profile = /^\/([\w.]+)\/(reels\/)?$/.exec(path);
  if (/^\/accounts\/login\/?$/.test(path) || (path === "/" && !session.viewer)) {
    loginForm(main);
    awaitSignIn();
  } else if (path === "/") {
    main.append(element("<h2>Suggested for you</h2>"));
  } else if (/^\/explore\/search\/keyword\/?$/.test(path)) {
    if (!session.viewer) {
      history.replaceState(
        null,
        "",
        `/accounts/login/?next=${encodeURIComponent(location.pathname + location.search)}`,
      );
      loginForm(main);
      awaitSignIn();
    } else await showKeywordGrid(main);
  } else if (post) {
    await showPostPage(main, post[1]!);
    if (!session.viewer) {
      document.body.append(
        element(
          '<div role="dialog" class="signup"><p>Log in to see more from this account.</p><a href="/accounts/login/">Log in</a></div>',
        ),
      );
    }
  } else if (profile) {
    await showProfile(main, profile[1]!, Boolean(profile[2]));
  } else {
    main.append(element("<h2>Sorry, this page isn't available.</h2>"));
  }
}

async function start(): Promise<void> {
  recordInput();
  Object.assign(session, await api("session"));
  await route();
  reportDrawn();
}

start();
