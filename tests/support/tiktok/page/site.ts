// What the pages of the site share: its server, markup and the record of input.

import { recordInput as recordClicksAndKeys, reportInput } from "../../site/input";
import { api, type Data, element, reportDrawn } from "../../site/page";

export { api, type Data, element, reportDrawn };

export const sleep = (ms: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"]/g, (character) => `&#${character.charCodeAt(0)};`);

/** Reports clicks and keys as every site does, and a scroll at most once in 100 ms. */
export function recordInput(): void {
  recordClicksAndKeys();
  let scrolled = 0;
  addEventListener(
    "scroll",
    (event) => {
      if (Date.now() - scrolled < 100) return;
      scrolled = Date.now();
      reportInput("scroll", "", event.isTrusted);
    },
    true,
  );
}

/** A control that acts on the browser's own clicks alone, as the site's guarded controls do. */
export function onTrustedClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    if (event.isTrusted) handler();
  });
  return control;
}

export function onAnyClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", () => handler());
  return control;
}

/** Calls `load` whenever `scroller` comes near its end, one load at a time. */
export function whenNearEnd(scroller: HTMLElement | Window, load: () => Promise<boolean>): void {
  let busy = false;
  let done = false;
  const check = async () => {
    if (busy || done) return;
    const element = scroller instanceof Window ? document.scrollingElement! : scroller;
    if (element.scrollTop + element.clientHeight < element.scrollHeight - 1000) return;
    busy = true;
    done = !(await load());
    busy = false;
  };
  scroller.addEventListener("scroll", check);
}

export function embed(id: string, data: Data): void {
  const script = document.createElement("script");
  script.id = id;
  script.type = "application/json";
  script.textContent = JSON.stringify(data);
  document.head.append(script);
}
