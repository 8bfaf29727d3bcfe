import { $, visibleElements } from "../../../../../site_skills/common/dom";
import { captured, guarded } from "../../../../../site_skills/common/values";
import { EXCERPT_LENGTH, imageInput, imageSource, pageText } from "./page";
import { uploadSignature } from "./upload";

const PREVIEW_BAND = { top: 70, bottom: 450 };
const SMALLEST_PREVIEW = 48;

/** The last break of a paragraph only props up its line. */
function inlineText(node: Node): string {
  if (node instanceof HTMLBRElement) return node.nextSibling ? "\n" : "";
  return node instanceof Text ? node.data : [...node.childNodes].map(inlineText).join("");
}

/** By paragraphs, because `innerText` puts two line feeds between them. */
const editorText = (editor: Element): string => [...editor.childNodes].map(inlineText).join("\n").trim();

/** Without the query, which changes from one load to the next. */
function avatarAddress(): string {
  const source = imageSource($<HTMLImageElement>("img.user_avatar"));
  return guarded(() => {
    const { origin, pathname } = new URL(source);
    return origin + pathname;
  }, source);
}

function mediaPreviews() {
  const previews = visibleElements<HTMLImageElement>("img:not(.user_avatar)").flatMap((image) => {
    const { left, top, width, height } = image.getBoundingClientRect();
    if (top < PREVIEW_BAND.top || top >= PREVIEW_BAND.bottom || Math.min(width, height) < SMALLEST_PREVIEW) return [];
    const { round } = Math;
    return { src: imageSource(image), x: round(left), y: round(top), width: round(width), height: round(height) };
  });
  return previews.sort((first, second) => first.y - second.y || first.x - second.x);
}

export async function creatorState() {
  // First, so that all the rest is read at one moment.
  const file_signature = await uploadSignature();
  const page = pageText();
  const actor = captured(page, /^创作服务平台\s+(.+?)\s+发布笔记(?:\s|$)/).trim();
  const title = $<HTMLInputElement>(':is(input, textarea)[placeholder*="标题"]');
  const editor = $('[contenteditable="true"].ProseMirror');
  return {
    url: location.href,
    body_excerpt: page.slice(0, EXCERPT_LENGTH),
    actor,
    actor_avatar: avatarAddress(),
    title: title?.value ?? "",
    text: editor ? editorText(editor) : "",
    editor_ready: Boolean(title && editor),
    image_input_ready: imageInput() !== null,
    media_count: Number(captured(page, /图片编辑\s+(\d+)\s*\/\s*18/)),
    file_signature,
    media_signature: mediaPreviews(),
    published: location.pathname === "/publish/success" || location.search.includes("published=true"),
    login_required: !actor && page.includes("登录"),
  };
}
