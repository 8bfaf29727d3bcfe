import { api, element, go, onClick, recordInput, reportDrawn, routing, session, showRateLimit, tid } from "./app";
import {
  cover,
  showChallenge,
  showFollowers,
  showHome,
  showNotifications,
  showProfile,
  showSearch,
  showSignIn,
} from "./pages";
import { showConversation } from "./posts";

const SIGN_IN_POLL_MS = 100;
const FIRST_PAINT_MS = 60;

const ROUTES: [RegExp, (main: HTMLElement, ...parts: string[]) => unknown][] = [
  [/^\/home\/?$/, (main) => showHome(main)],
  [/^\/search\/?$/, (main) => showSearch(main)],
  [/^\/notifications\/?$/, (main) => showNotifications(main)],
  [/^\/\w+\/status\/(\d+)$/, (main, id) => showConversation(main, id!)],
  [/^\/i\/web\/status\/(\d+)$/, (main, id) => showConversation(main, id!)],
  [
    /^\/(\w+)\/(followers|verified_followers|following)$/,
    (main, user, page) => showProfile(main, user!, page!).then(() => showFollowers(main, user!, page!)),
  ],
  [/^\/(\w+)(?:\/(with_replies|media|likes|highlights|articles))?\/?$/, (main, user) => showProfile(main, user!)],
];

let lastList = "";

/** Draws the page of the address; what it returns settles once the page has drawn what it loaded. */
function route(): unknown {
  if (/\/status\//.test(location.pathname)) {
    if (session.back_lands_elsewhere) lastList = "/home";
  } else {
    lastList = location.pathname + location.search;
  }
  const main = element(`<main><div data-testid="${tid("primaryColumn")}" class="primary"></div></main>`);
  document.querySelector("main")!.replaceWith(main);
  scrollTo(0, 0);
  const column = main.firstElementChild as HTMLElement;
  const found = ROUTES.find(([pattern]) => pattern.test(location.pathname));
  if (found) return found[1](column, ...found[0].exec(location.pathname)!.slice(1));
  column.append("Hmm...this page doesn’t exist.");
  return undefined;
}

function sidebar(): HTMLElement {
  const bar = element("<header></header>");
  const links: [string, string, string][] = [
    ["AppTabBar_Home_Link", "/home", "Home"],
    ["AppTabBar_Notifications_Link", "/notifications", "Notifications"],
    ["AppTabBar_Profile_Link", `/${session.viewer}`, "Profile"],
  ];
  for (const [testId, href, label] of links) {
    const link = element(`<a data-testid="${tid(testId)}" href="${href}"><span>${label}</span></a>`);
    bar.append(onClick(link, `nav:${label.toLowerCase()}`, () => go(href)));
  }
  bar.append(
    element(
      `<div data-testid="${tid("SideNav_AccountSwitcher_Button")}"><span>Vemra Reader</span><span>@${session.viewer}</span></div>`,
    ),
  );
  return bar;
}

/** Home sends a signed-out visitor to the sign-in flow; any other page shows its form in place. */
async function awaitSignIn(): Promise<void> {
  const toFlow = /^\/(?:home\/?)?$/.test(location.pathname);
  if (toFlow) history.replaceState(null, "", "/i/flow/login");
  showSignIn();
  while (!session.viewer) {
    await new Promise((resolve) => setTimeout(resolve, SIGN_IN_POLL_MS));
    Object.assign(session, await api("session"));
  }
  if (location.pathname.startsWith("/i/flow/login")) history.replaceState(null, "", "/home");
}

async function start(): Promise<void> {
  recordInput();
  Object.assign(session, await api("session"));
  if (session.challenge) return showChallenge();
  if (session.rate_limited) return showRateLimit();
  if (!session.viewer) await awaitSignIn();
  await new Promise((resolve) => setTimeout(resolve, FIRST_PAINT_MS));
  document.body.replaceChildren(sidebar(), element("<main></main>"));
  if (session.covered_notifications_link) cover(document.querySelector('[href="/notifications"]')!);
  addEventListener("route", route);
  addEventListener("popstate", () => {
    if (routing.quietSteps > 0) {
      routing.quietSteps--;
      return;
    }
    if (session.back_lands_elsewhere && lastList === "/home" && location.pathname !== "/home") {
      history.replaceState(null, "", "/home");
    }
    void route();
  });
  await route();
  reportDrawn();
}

void start();
