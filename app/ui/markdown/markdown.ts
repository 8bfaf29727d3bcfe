// Markdown as text, lists, tables, task boxes and links, and nothing that could pose as a part of the interface.
import { Marked } from "marked";
import { html, type Html } from "../dom/html";
import { contentOf, replaceWithMarkup, sanitize } from "./sanitize";

const TAGS = (
  "a b blockquote br code del em h1 h2 h3 h4 h5 h6 hr i input kbd li ol p pre s strong sub sup " +
  "table tbody td th thead tr ul"
).split(" ");
const ATTRIBUTES = "align checked colspan href rowspan scope start title type".split(" ");

const marked = new Marked({ gfm: true, breaks: true });

/** Quotes this deep leave no room for their text, and far deeper ones hold the parser up until its stack overflows. */
const BOTTOMLESS_QUOTE = /^(?:[ \t]*>){32}/m;

/** What cannot be parsed is shown as plain text. */
function parse(markdown: string): string {
  try {
    if (!BOTTOMLESS_QUOTE.test(markdown)) return marked.parse(markdown, { async: false });
  } catch (error) {
    console.error("markdown failed:", error);
  }
  return html`<pre>${markdown}</pre>`.text;
}

function keepOnlyTaskBoxes(content: HTMLElement): HTMLElement {
  for (const input of content.querySelectorAll("input")) {
    if (input.type === "checkbox") input.disabled = true;
    else input.remove();
  }
  return content;
}

/** Gives the address to load an image from, or nothing if it may not be loaded. */
export type ImageSource = (address: string) => string | undefined;

/** Loading an image tells its host that the text was read, so one that `imageSource` refuses becomes a link. */
export function sanitizedMarkdown(markdown: string, imageSource?: ImageSource): HTMLElement {
  const content = sanitize(parse(markdown), [...TAGS, "img"], [...ATTRIBUTES, "src", "alt"]);
  for (const image of content.querySelectorAll("img")) {
    const address = image.getAttribute("src") ?? "";
    const source = imageSource?.(address);
    const label = image.alt || address;
    const link = image.closest("a") ? html`${label}` : html`<a href="${address}">${label}</a>`;
    replaceWithMarkup(image, source ? html`<img src="${source}" alt="${image.alt}" loading="lazy">` : link);
  }
  return keepOnlyTaskBoxes(content);
}

export function renderMarkdown(markdown: string): Html {
  return contentOf(sanitizedMarkdown(markdown));
}

/** Leaves images out altogether. */
export function renderRestrictedMarkdown(markdown: string): Html {
  return contentOf(keepOnlyTaskBoxes(sanitize(parse(markdown), TAGS, ATTRIBUTES)));
}
