// An Official Account article, once the Sogou link has led to it.
import { $ } from "../common/dom";
import type { PageData } from "../common/values";
import { ARTICLE_HOST, SEARCH_HOST, imageUrl, isArticlePath } from "./addresses";
import { failure, gate, textOf } from "./gate";

type Block = { type: "text"; text: string } | { type: "image"; image_index: number };
type Image = { url: string; alt: string; width: number; height: number };

export function articleState() {
  const blocked = gate();
  if (blocked) return blocked;
  const url = new URL(location.href);
  if (url.hostname === SEARCH_HOST && url.pathname === "/link") return failure("redirect_pending");
  if (url.hostname !== ARTICLE_HOST || !isArticlePath(url.pathname)) return failure("wrong_article_route");
  if (!textOf("#js_content") || !textOf("#activity-name")) return failure("article_not_ready");
  return { ok: true };
}

const SKIPPED = new Set(["SCRIPT", "STYLE", "NOSCRIPT"]);
const BOUNDARIES = new Set(["P", "DIV", "SECTION", "H1", "H2", "H3", "H4", "H5", "H6", "LI", "BLOCKQUOTE", "TR", "BR"]);

const numberOf = (value: string | null): number => Number(value) || 0;

/** The body as text and pictures in reading order, each picture listed once. */
function walkBody(body: Element) {
  const blocks: Block[] = [];
  const images: Image[] = [];
  const indexes = new Map<string, number>();
  let buffer = "";
  const flush = () => {
    const piece = buffer.replace(/[ \t\r\n]+/g, " ").trim();
    if (piece) blocks.push({ type: "text", text: piece });
    buffer = "";
  };
  const addImage = (element: HTMLImageElement) => {
    const url =
      imageUrl(element.getAttribute("data-src")) ||
      imageUrl(element.currentSrc) ||
      imageUrl(element.getAttribute("src"));
    if (!url) return;
    flush();
    if (!indexes.has(url)) {
      const declaredWidth = numberOf(element.getAttribute("data-w"));
      const ratio = numberOf(element.getAttribute("data-ratio"));
      indexes.set(url, images.length);
      images.push({
        url,
        alt: element.getAttribute("alt") ?? "",
        width: declaredWidth || element.naturalWidth || 0,
        height: declaredWidth * ratio || element.naturalHeight || 0,
      });
    }
    blocks.push({ type: "image", image_index: indexes.get(url)! });
  };
  // An explicit stack, so that no depth of nesting overflows.
  type Step = { node: Node } | { after: Element };
  const steps: Step[] = [...body.childNodes].reverse().map((node) => ({ node }));
  while (steps.length > 0) {
    const step = steps.pop()!;
    if ("after" in step) {
      if (BOUNDARIES.has(step.after.tagName)) flush();
      if (step.after.tagName === "TD" || step.after.tagName === "TH") buffer += " ";
      continue;
    }
    const node = step.node;
    if (node.nodeType === Node.TEXT_NODE) {
      buffer += node.textContent ?? "";
      continue;
    }
    if (!(node instanceof HTMLElement)) continue;
    if (SKIPPED.has(node.tagName) || node.hidden || node.style.display === "none") continue;
    if (node instanceof HTMLImageElement) {
      addImage(node);
      continue;
    }
    if (BOUNDARIES.has(node.tagName)) flush();
    steps.push({ after: node });
    for (const child of [...node.childNodes].reverse()) steps.push({ node: child });
  }
  flush();
  return { blocks, images };
}

/** Publisher, message and index, which name the article whatever its address. */
function articleId(): string | undefined {
  const page = window as PageData;
  const parameters = new URL(location.href).searchParams;
  const known = (value: unknown, parameter: string) =>
    typeof value === "string" ? value : (parameters.get(parameter) ?? undefined);
  const parts = [known(page.biz, "__biz"), known(page.mid, "mid"), known(page.idx, "idx")];
  return parts.every((part) => part !== undefined) ? parts.join(":") : undefined;
}

export function articleDetail() {
  const state = articleState();
  if (state.ok !== true) return state;
  const body = $("#js_content")!;
  const text = body.innerText.trim();
  const { blocks, images } = walkBody(body);
  const id = articleId();
  return {
    ...(id === undefined ? {} : { article_id: id }),
    url: location.href,
    title: textOf("#activity-name"),
    author: textOf("#js_name"),
    author_avatar: imageUrl((window as PageData).cgiDataNew?.round_head_img ?? ""),
    blocks,
    images,
    published_at: textOf("#publish_time"),
    text,
    text_chars: [...text].length,
  };
}
