// What the public web tools read and find in a page. Each function takes its options as data.

const REF = "data-vemra-web-ref";
const CONTROLS = 'a[href], button, input, textarea, select, [role="button"], [contenteditable="true"]';
const RECORDS = 'article, li, .arxiv-result, .result, .search-result, [role="listitem"], tr';
const MAX_OFFSET = 100000;
const OUTPUT_BUDGET = 24000;
const MAX_URL_LENGTH = 2048;

const clean = (value: unknown, limit: number): string =>
  String(value ?? "")
    .replace(/\s+/g, " ")
    .trim()
    .slice(0, limit);

function isVisible(element: Element): boolean {
  const style = getComputedStyle(element);
  const box = element.getBoundingClientRect();
  return style.visibility !== "hidden" && style.display !== "none" && box.width > 0 && box.height > 0;
}

const isTextInput = (element: Element): boolean =>
  element instanceof HTMLInputElement ||
  element instanceof HTMLTextAreaElement ||
  (element instanceof HTMLElement && element.isContentEditable);

/** The first of the labels that is not empty. */
function labelOf(element: Element, fallbacks: (string | null)[]): string {
  const rendered = element instanceof HTMLElement ? element.innerText : "";
  return [rendered, element.textContent, ...fallbacks].find((label) => typeof label === "string" && label !== "") ?? "";
}

function controlItem(element: Element, index: number) {
  const tag = element.tagName.toLowerCase();
  const kind = tag === "a" ? "link" : isTextInput(element) ? "input" : tag;
  const attribute = (name: string) => element.getAttribute(name);
  const item: Record<string, string> = {
    ref: `w${index + 1}`,
    kind,
    text: clean(labelOf(element, [attribute("aria-label"), attribute("title"), attribute("placeholder")]), 240),
  };
  if (element instanceof HTMLAnchorElement) item.url = element.href;
  if (element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement) {
    item.input_type = attribute("type") ?? tag;
    item.placeholder = clean(attribute("placeholder"), 240);
  }
  return item;
}

/** The page's visible text and its controls, each tagged with a ref that replaces those of earlier readings. */
export function readPage(maxChars: number, maxControls: number) {
  for (const tagged of document.querySelectorAll(`[${REF}]`)) tagged.removeAttribute(REF);
  const candidates = [...document.querySelectorAll(CONTROLS)].filter(isVisible).slice(0, maxControls);
  const controls = candidates.map((element, index) => {
    element.setAttribute(REF, `w${index + 1}`);
    return controlItem(element, index);
  });
  return {
    url: location.href,
    title: document.title,
    ready_state: document.readyState,
    scroll: { y: Math.round(scrollY), height: document.documentElement.scrollHeight, viewport: innerHeight },
    text: (document.body?.innerText ?? "").replace(/\n{3,}/g, "\n\n").slice(0, maxChars),
    controls,
  };
}

export type LinkOptions = {
  urlFilter: string;
  textFilter: string;
  maxLinks: number;
  offset: number;
  contextChars: number;
};

/** The visible links of a result page with the text of their records, from `offset` on, within a budget. */
export function collectLinks({ urlFilter, textFilter, maxLinks, offset, contextChars }: LinkOptions) {
  const seen = new Set<string>();
  const links: { url: string; text: string; context: string }[] = [];
  let matched = 0;
  let size = 0;
  let more = false;
  for (const anchor of document.querySelectorAll<HTMLAnchorElement>("a[href]")) {
    if (!isVisible(anchor)) continue;
    let url: URL;
    try {
      url = new URL(anchor.getAttribute("href") ?? "", location.href);
    } catch {
      continue;
    }
    if ((url.protocol !== "http:" && url.protocol !== "https:") || url.username || url.password) continue;
    if (url.href.length > MAX_URL_LENGTH || seen.has(url.href)) continue;
    if (urlFilter && !url.href.toLocaleLowerCase().includes(urlFilter.toLocaleLowerCase())) continue;
    const record = anchor.closest(RECORDS) ?? anchor.parentElement;
    const text = clean(anchor.innerText || anchor.getAttribute("aria-label"), 180);
    const context = clean(record instanceof HTMLElement ? record.innerText : "", contextChars);
    if (textFilter && !`${text} ${context}`.toLocaleLowerCase().includes(textFilter.toLocaleLowerCase())) continue;
    seen.add(url.href);
    if (matched >= MAX_OFFSET) break;
    matched += 1;
    if (matched <= offset) continue;
    const item = { url: url.href, text, context };
    const length = JSON.stringify(item).length;
    if (links.length >= maxLinks || size + length > OUTPUT_BUDGET) {
      more = true;
      break;
    }
    links.push(item);
    size += length;
  }
  return {
    url: clean(location.href, 2048),
    title: clean(document.title, 180),
    links,
    has_more: more,
    next_offset: more ? offset + links.length : null,
  };
}

const labelled = (element: Element): string =>
  clean(labelOf(element, [element.getAttribute("aria-label")]), Number.MAX_SAFE_INTEGER);

/** The control of a ref from the latest reading, else the first whose label is, or else holds, the text. */
export function locateControl(ref: string, text: string) {
  const wanted = text.toLowerCase();
  let control = ref ? document.querySelector(`[${REF}="${CSS.escape(ref)}"]`) : null;
  if (!control && wanted) {
    const candidates = [...document.querySelectorAll('a[href], button, [role="button"]')];
    const label = (element: Element) => labelled(element).toLowerCase();
    control =
      candidates.find((element) => label(element) === wanted) ??
      candidates.find((element) => label(element).includes(wanted)) ??
      null;
  }
  if (!control) return { ok: false, error: "control not found; call web_read again" };
  control.scrollIntoView({ block: "center", inline: "center" });
  const box = control.getBoundingClientRect();
  return { ok: true, x: box.left + box.width / 2, y: box.top + box.height / 2, text: labelled(control).slice(0, 160) };
}

/** Focuses the field of a ref, emptied unless `clear` is false. */
export function prepareInput(ref: string, clear: boolean) {
  const field = document.querySelector<HTMLElement>(`[${REF}="${CSS.escape(ref)}"]`);
  if (!field) return { ok: false, error: "input not found; call web_read again" };
  if (!isTextInput(field)) return { ok: false, error: "referenced control is not a text input" };
  field.scrollIntoView({ block: "center" });
  field.focus();
  if (clear) {
    if (field instanceof HTMLInputElement || field instanceof HTMLTextAreaElement) field.value = "";
    else field.textContent = "";
    field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "deleteContentBackward" }));
  }
  return { ok: true, kind: field.tagName.toLowerCase() };
}
