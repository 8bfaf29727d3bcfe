import { Schema } from "prosemirror-model";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { api, element, find, onClick } from "../page/app";

const schema = new Schema({
  nodes: {
    doc: { content: "paragraph+" },
    paragraph: { content: "text*", parseDOM: [{ tag: "p" }], toDOM: () => ["p", 0] },
    text: {},
  },
});

async function base64Of(file: File): Promise<string> {
  return btoa(Array.from(new Uint8Array(await file.arrayBuffer()), (byte) => String.fromCharCode(byte)).join(""));
}

function editorFor(files: File[]): HTMLElement {
  const form = element(`<div>
    <div>图片编辑 ${files.length} / 18</div>
    <div class="previews">${files.map((file) => `<img src="${URL.createObjectURL(file)}">`).join("")}</div>
    <input placeholder="填写标题会有更多赞哦"><div class="body"></div><button class="bg-red">发布</button>
  </div>`);
  const view = new EditorView(find(form, ".body"), { state: EditorState.create({ schema }) });
  onClick(find(form, "button"), "publish", async () => {
    const { shown } = await api("publish", {
      title: find<HTMLInputElement>(form, "input").value,
      body: view.state.doc.textBetween(0, view.state.doc.content.size, "\n"),
      pictures: await Promise.all(files.map(base64Of)),
    });
    if (shown) location.assign("/publish/success");
  });
  return form;
}

/** It opens on videos, whatever the address asks for. */
export function showForm(main: HTMLElement): void {
  const tab = main.appendChild(element('<div class="creator-tab"><span>上传图文</span></div>'));
  tab.addEventListener("click", () => {
    const input = element('<input type="file" accept=".jpg,.jpeg,.png,.webp" multiple>') as HTMLInputElement;
    input.addEventListener("change", () => main.append(editorFor([...input.files!])));
    tab.replaceWith(input);
  });
}
