// What all parts of the site share: its server, its page state, and its ways with markup and input.

import { type Data, element } from "../../site/page";

export { recordInput } from "../../site/input";
export { type Data, element, find, go, onTrustedClick as onClick } from "../../site/page";

export async function api(name: string, request: object = {}): Promise<Data> {
  const reply = await (await fetch(`/api/${name}`, { method: "POST", body: JSON.stringify(request) })).json();
  if (!reply.blocked) return reply;
  showBlockPage(reply.blocked);
  // Nothing that waited for the answer may draw over that page.
  return new Promise(() => {});
}

function showBlockPage({ path, text }: Data): void {
  history.replaceState(null, "", path);
  state.search.feeds._value = [];
  document.body.replaceChildren(element(`<div class="error-page"><h2>安全限制</h2><p>${text}</p></div>`));
}

/** The signed-in user, or null, and the switches that the page obeys. */
export const session: Data = {};

export const state: Data = {
  search: { feeds: { _value: [] } },
  note: { noteDetailMap: {} },
  user: { userPageData: { _value: {} } },
  board: { boardFeedsMap: { _value: {} } },
};
Object.assign(window, { __INITIAL_STATE__: state });

export const escaped = (text: string): string =>
  text.replace(/[&<>"\n]/g, (character) => (character === "\n" ? "<br>" : `&#${character.charCodeAt(0)};`));
