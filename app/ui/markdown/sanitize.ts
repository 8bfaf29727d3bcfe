// Markup that a model or a site wrote may say anything, so only what a list names gets through.
import DOMPurify, { type Config } from "dompurify";
import { type Html, trusted } from "../dom/html";

/** Yields a box that belongs to an inert document: no image in it loads. */
export function sanitize(markup: string, tags: string[], attributes: string[], options: Config = {}): HTMLElement {
  return DOMPurify.sanitize(markup, {
    ...options,
    ALLOWED_TAGS: tags,
    ALLOWED_ATTR: attributes,
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
    // The default knows no `note:` scheme. A link is judged again when it is clicked.
    ALLOWED_URI_REGEXP: /^(?:https?:|mailto:|note:|[^:]*$|#)/i,
    RETURN_DOM: true,
  }) as HTMLElement;
}

export function contentOf(sanitized: HTMLElement): Html {
  return trusted(sanitized.innerHTML);
}

export function replaceWithMarkup(element: Element, markup: Html): void {
  element.outerHTML = markup.text;
}
