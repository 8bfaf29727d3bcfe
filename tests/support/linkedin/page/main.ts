// Plays www.linkedin.com: the navigation shell, the sign-in wall, and the pages that the server's data fills late.
import { api, element, escaped, pause, recordInput, reportDrawn, session } from "./app";
import { showPost } from "./post";
import { showCompany, showHistory, showProfile } from "./profiles";
import { showSearch } from "./search";

const SIGN_IN_POLL_MS = 100;

type Show = (main: HTMLElement, match: RegExpExecArray) => unknown;

const ROUTES: [RegExp, Show][] = [
  [/^\/search\/results\/(people|content|companies|all)\/?$/, (main, [, type]) => showSearch(main, type!)],
  [/^\/in\/([^/]+)\/details\/(experience|education)\/?$/, (main, [, id, section]) => showHistory(main, id!, section!)],
  [/^\/in\/([^/]+)\/?$/, (main, [, id]) => showProfile(main, id!)],
  [/^\/(?:company|showcase)\/([^/]+)\/people\/?$/, (main, [, id]) => showCompany(main, id!, true)],
  [/^\/(?:company|showcase)\/([^/]+)\/?$/, (main, [, id]) => showCompany(main, id!, false)],
  [/^\/feed\/update\/urn:li:activity:(\d+)\/?$/, (main, [, id]) => showPost(main, id!)],
  [/^\/posts\/[^/]*activity-(\d+)[^/]*\/?$/, (main, [, id]) => showPost(main, id!)],
  [
    /^\/(?:feed\/?)?$/,
    (main) => main.append(element("<h2>Start a post</h2>"), element("<p>Your feed is up to date.</p>")),
  ],
];

function navigation(): HTMLElement {
  if (!session.signed_in) {
    return element(
      '<header><a href="/">LinkedIn</a><a href="/login">Sign in</a><a href="/signup">Join now</a></header>',
    );
  }
  const { id, name } = session.viewer;
  return element(`<header><nav class="global-nav"><a href="/feed/">Home</a><a href="/mynetwork/">My Network</a>
    <a href="/messaging/">Messaging</a><div class="global-nav__me"><a href="/in/${id}/" aria-label="${escaped(name)}">Me</a></div></nav></header>`);
}

async function awaitSignIn(): Promise<void> {
  while (!session.signed_in) {
    await pause(SIGN_IN_POLL_MS);
    Object.assign(session, await api("session"));
  }
}

async function signInWall(): Promise<void> {
  document.body.replaceChildren(
    navigation(),
    element(`<main><div class="authwall-join-form__title">Join LinkedIn</div>
      <form class="authwall-sign-in-form" action="/uas/login-submit"><input name="session_key"><button>Sign in</button></form></main>`),
  );
  // The server sends a signed-out visit here, so the wall is what that visit drew.
  const redirect = new URL(location.href).searchParams.get("sessionRedirect");
  reportDrawn(...(redirect ? [redirect] : []));
  await awaitSignIn();
  location.replace(redirect ?? "/feed/");
}

/** Settles once the page has drawn what it loaded. */
async function show(main: HTMLElement): Promise<void> {
  if (session.block === "rate_limit") {
    main.append(element('<div class="rate-limit-notice"><h1>Too many requests</h1><p>Try again later.</p></div>'));
    return;
  }
  if (/^\/checkpoint(?:\/|$)/.test(location.pathname)) {
    main.append(
      element(
        '<div class="challenge-dialog"><h1>Let’s do a quick security check</h1><iframe title="Security Verification"></iframe></div>',
      ),
    );
    return;
  }
  for (const [pattern, route] of ROUTES) {
    const match = pattern.exec(location.pathname);
    if (match) {
      await route(main, match);
      return;
    }
  }
  main.append(element("<h1>This page doesn’t exist</h1>"));
}

async function start(): Promise<void> {
  recordInput();
  Object.assign(session, await api("session"));
  if (/^\/(?:authwall|uas\/login|login)/.test(location.pathname)) return signInWall();
  const main = element("<main></main>");
  document.body.replaceChildren(navigation(), main);
  await pause(session.delay_ms);
  await show(main);
  reportDrawn();
  if (!session.signed_in) {
    // An open page notices a sign-in and shows the member's navigation.
    await awaitSignIn();
    document.querySelector("header")!.replaceWith(navigation());
  }
}

start();
