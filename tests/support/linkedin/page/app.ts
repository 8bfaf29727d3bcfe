// What all parts of the site share: its server, its session and its ways with markup and input.

export { recordInput } from "../../site/input";

export type Data = any;

export async function api(name: string, request: object = {}): Promise<Data> {
  return (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
}

/** The signed-in member, or null, and the switches that the page obeys. */
export const session: Data = {};

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"]/g, (character) => `&#${character.charCodeAt(0)};`);

export function element(markup: string): HTMLElement {
  const template = document.createElement("template");
  template.innerHTML = markup.trim();
  return template.content.firstElementChild as HTMLElement;
}

export const media = (name: string): string => `https://media.licdn.com/dms/image/${name}.png`;

/** A script's click does nothing. `name` is what the record of input calls the control. */
export function onTrustedClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    event.preventDefault();
    if (event.isTrusted) handler();
  });
  return control;
}

/** The site's expansion controls take any click. */
export function onAnyClick(control: HTMLElement, name: string, handler: () => unknown): HTMLElement {
  control.dataset.control = name;
  control.addEventListener("click", (event) => {
    event.preventDefault();
    handler();
  });
  return control;
}

export const pause = (ms: number): Promise<void> => new Promise((resolve) => setTimeout(resolve, ms));

export const personLink = (person: Data, inner = escaped(person.name)): string =>
  `<a href="/in/${person.id}/">${inner}</a>`;
