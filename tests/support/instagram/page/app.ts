// What all parts of the site share: its server, its switches, and its ways with markup and input.

import { type Data, element, reportDrawn } from "../../site/page";

export { recordInput } from "../../site/input";
export { type Data, element, reportDrawn } from "../../site/page";

export const MEDIA = "https://scontent.cdninstagram.com";
export const RATE_LIMIT_TEXT = "Please wait a few minutes before you try again.";

/** The signed-in user, or null, and the switches that the page obeys. */
export const session: Data = {};

export async function api(name: string, request: object = {}): Promise<Data> {
  const reply = await (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
  if (reply.blocked === "challenge") showChallenge();
  else if (reply.blocked === "rate_limit") {
    document.body.replaceChildren(element(`<main><h1>${RATE_LIMIT_TEXT}</h1></main>`));
    reportDrawn();
  } else return reply;
  // Nothing that waited for the answer may draw over that page.
  return new Promise(() => {});
}

/** The site's check of the visitor, at its own address. */
export function showChallenge(): void {
  history.replaceState(null, "", "/challenge/");
  const main = document.querySelector("main") ?? document.body.appendChild(element("<main></main>"));
  main.replaceChildren(
    element('<form action="/challenge/"><h2>Help us confirm it\'s you</h2><button>Send code</button></form>'),
  );
  reportDrawn();
}

export const escaped = (text: string): string =>
  text.replace(/[&<>"\n]/g, (character) => (character === "\n" ? "<br>" : `&#${character.charCodeAt(0)};`));

/** `name` is what the record of input calls the control. A script's click does nothing unless `scripted`. */
export function onClick(control: HTMLElement, name: string, handler: () => unknown, scripted = false): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    event.preventDefault();
    if (event.isTrusted || scripted) handler();
  });
  return control;
}

export const wait = (ms: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

export function setMeta(property: string, content: string): void {
  const meta = document.createElement("meta");
  meta.setAttribute(property.startsWith("og:") ? "property" : "name", property);
  meta.content = content;
  document.head.append(meta);
}

export const picture = (name: string): string => `${MEDIA}/v/t51.2885-15/${name}.jpg`;
