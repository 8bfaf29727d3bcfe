// What all parts of the site share: its server, its switches, and its ways with markup and input.

import { recordInput as recordClicksAndKeys, reportInput } from "../../site/input";
import { api, type Data, element, find, go } from "../../site/page";

export { api, type Data, element, find, go };

/** The switches that the page obeys, as the server gave them when it loaded. */
export const session: Data = {};

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"]/g, (character) => `&#${character.charCodeAt(0)};`);

export const later = (ms = 60): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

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
