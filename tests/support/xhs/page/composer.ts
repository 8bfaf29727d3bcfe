import { api, element, find, onClick, session, type Data } from "./app";
import { thread } from "./comments";

/** Enter sends as the button does, and nothing holds back a second submit. */
export function composer(container: HTMLElement, note: Data): HTMLElement {
  const box = element(`<div class="input-box">
    <p class="content-input" contenteditable="true" data-control="composer">${session.comment_draft}</p>
    <button>发送</button>${session.covers_send_button ? '<div class="toast"></div>' : ""}
  </div>`);
  const editor = find(box, ".content-input");

  async function send(): Promise<void> {
    const { comment } = await api("post_comment", { id: note.noteId, text: editor.innerText });
    editor.replaceChildren();
    if (comment) find(container, ".list-container").prepend(thread(comment, note));
  }

  onClick(find(box, "button"), "send", send);
  editor.addEventListener("keydown", (event) => {
    if (event.key !== "Enter" || event.shiftKey || !event.isTrusted) return;
    event.preventDefault();
    send();
  });
  return box;
}
