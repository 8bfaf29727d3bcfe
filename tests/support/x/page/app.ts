// What all parts of the site share: its server, its session, and its ways with markup and input.

import { type Data, element, reportDrawn } from "../../site/page";

export { recordInput, reportInput as report } from "../../site/input";
export { type Data, element, go, onTrustedClick as onClick, pause, reportDrawn } from "../../site/page";

export const session: Data = {};

export async function api(name: string, request: object = {}): Promise<Data> {
  const reply = await (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
  if (reply.challenge) showAccessCheck();
  else if (reply.rate_limited) showRateLimit();
  else return reply;
  // Nothing that waited for the answer may draw over that page.
  return new Promise(() => {});
}

/** Where the site sends a visitor whom it wants to check. */
export function showAccessCheck(): void {
  history.replaceState(null, "", "/account/access");
  document.body.replaceChildren(element("<div><h2>Your account has been locked.</h2><button>Start</button></div>"));
  reportDrawn();
}

export function showRateLimit(): void {
  document.body.replaceChildren(
    element("<div><h2>Something went wrong.</h2><p>Rate limit exceeded. Try again later.</p></div>"),
  );
  reportDrawn();
}

/** A test id as the site names it; the redesign renames them all. */
export const tid = (name: string): string => (session.renamed_test_ids ? `${name}V2` : name);

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"\n]/g, (character) => (character === "\n" ? "<br>" : `&#${character.charCodeAt(0)};`));

/** A step back that the page makes itself, which leaves what it shows as it is. */
export const routing = { quietSteps: 0 };

export function stepBackQuietly(): void {
  routing.quietSteps++;
  history.back();
}

/** Whether the page leaves the site, as it may right after something was sent. */
export function leaveIfAsked(): boolean {
  if (!session.leaves_after_click) return false;
  location.assign("https://pbs.twimg.com/elsewhere.png");
  return true;
}

export const account = (username: string): Data =>
  (session.accounts as Data[]).find((candidate) => candidate.username === username) ?? { username, name: username };
