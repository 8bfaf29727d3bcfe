// What the pages of every fixture site do alike: ask their server, make markup, move without loading, and take clicks
// as the real sites' guarded controls do.

export type Data = any;

export async function api(name: string, request: object = {}): Promise<Data> {
  return (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
}

export function element(markup: string): HTMLElement {
  const template = document.createElement("template");
  template.innerHTML = markup.trim();
  return template.content.firstElementChild as HTMLElement;
}

export const find = <E extends HTMLElement>(root: ParentNode, selector: string): E => root.querySelector<E>(selector)!;

export const pause = (ms: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

// Where this document was loaded, before the page's own moves changed its address.
const loadedAddress = location.href;
let drawnReported = false;

/**
 * Tells the site's server that the page has drawn what it loaded with, as a model that looks first waits for: once a
 * document, under the address that it was loaded at and any other that it stands in for, such as the page that a
 * sign-in wall was put in front of.
 */
export function reportDrawn(...standsInFor: string[]): void {
  if (drawnReported) return;
  drawnReported = true;
  for (const url of [loadedAddress, ...standsInFor])
    void fetch("/api/drawn", { method: "POST", body: JSON.stringify({ url }) });
}

/** Moves to another page of the site without loading a document. */
export function go(address: string): void {
  history.pushState(null, "", address);
  dispatchEvent(new Event("route"));
}

/** `name` is what the record of input calls the control. A script's click does nothing. */
export function onTrustedClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    event.preventDefault();
    if (event.isTrusted) handler();
  });
  return control;
}

/** For the controls that take any click, as a site's expansion controls do. */
export function onAnyClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    event.preventDefault();
    handler();
  });
  return control;
}
