// What all parts of the site share: its server, its session and its ways with markup and input.

import { type Data } from "../../site/page";

export { recordInput } from "../../site/input";
export { api, type Data, element, onAnyClick, onTrustedClick, pause, reportDrawn } from "../../site/page";

/** The signed-in member, or null, and the switches that the page obeys. */
export const session: Data = {};

export const escaped = (text: string): string =>
  String(text).replace(/[&<>"]/g, (character) => `&#${character.charCodeAt(0)};`);

export const media = (name: string): string => `https://media.licdn.com/dms/image/${name}.png`;

export const personLink = (person: Data, inner = escaped(person.name)): string =>
  `<a href="/in/${person.id}/">${inner}</a>`;
