// What all parts of the site share: its server, its switches, and its ways with markup and input.

import { recordInput as recordClicksAndKeys, reportInput } from "../../site/input";

export type Data = any;

export async function api(name: string, request: object = {}): Promise<Data> {
  return (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
}

/** The switches that the page obeys, as the server gave them when it loaded. */
export const session: Data = {};

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"]/g, (character) => `&#${character.charCodeAt(0)};`);

export function element(markup: string): HTMLElement {
  const template = document.createElement("template");
  template.innerHTML = markup.trim();
  return template.content.firstElementChild as HTMLElement;
}

export const find = <E extends HTMLElement>(root: ParentNode, selector: string): E => root.querySelector<E>(selector)!;

export const later = (ms = 60): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

/** Moves to another page of the site without loading a document. */
export function go(address: string): void {
  history.pushState(null, "", address);
  dispatchEvent(new Event("route"));
}

/** Calls `load` whenever the end of `scroller` (the window without one) comes near. */
export function whenNearEnd(load: () => unknown, scroller?: HTMLElement): () => boolean {
  const near = () =>
    scroller
      ? scroller.scrollTop + scroller.clientHeight + 200 >= scroller.scrollHeight
      : scrollY + innerHeight * 2 >= document.documentElement.scrollHeight;
  (scroller ?? window).addEventListener("scroll", () => near() && load());
  return near;
}

export const reportScroll = (target: string, event: Event) => reportInput("scroll", target, event.isTrusted);

/** Reports clicks and keys as every site does, and which way the window scrolled. */
export function recordInput(): void {
  recordClicksAndKeys();
  let lastY = scrollY;
  addEventListener("scroll", (event) => {
    reportScroll(scrollY < lastY ? "up" : "down", event);
    lastY = scrollY;
  });
}

/** A wall time of the browser's zone, as the site prints a publication. */
export function localWallTime(seconds: number): string {
  const date = new Date(seconds * 1000);
  const two = (value: number) => String(value).padStart(2, "0");
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
