import { text, visibleElements } from "../../../../../site_skills/common/dom";
import { imageInput, pageText } from "./page";

const UPLOAD_BINDING = "__vemraXhsUploadBinding";

async function fileIdentity(file: File) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await file.arrayBuffer()));
  const sha256 = Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return Object.freeze({ name: file.name, bytes: file.size, mime: file.type, sha256 });
}

/** One file at a time, since together they can be hundreds of megabytes. */
async function selectedFiles() {
  const identities = [];
  for (const file of [...(imageInput()?.files ?? [])]) identities.push(await fileIdentity(file));
  return Object.freeze(identities);
}

/** Keeps what was selected where no later script can replace it, because the site may empty its input. */
export async function bindUpload() {
  const files = await selectedFiles();
  if (files.length > 0) Object.defineProperty(globalThis, UPLOAD_BINDING, { value: files });
  return files;
}

export const uploadSignature = async () => Reflect.get(globalThis, UPLOAD_BINDING) || selectedFiles();

export function selectImageMode() {
  if (imageInput()) return { ok: true, status: "already_selected" };
  const onScreen = ({ right, bottom }: DOMRect) => right > 0 && bottom > 0;
  const [tab] = visibleElements('.creator-tab,[role="tab"],button,div,span')
    .filter((element) => text(element) === "上传图文" && onScreen(element.getBoundingClientRect()))
    .sort((first, second) => first.childElementCount - second.childElementCount);
  if (!tab) return { ok: false, status: "image_tab_not_found", url: location.href, body: pageText().slice(0, 1000) };
  tab.click();
  return { ok: true, status: "image_tab_selected", tag: tab.localName, class_name: tab.className };
}
