// The reply overlay that a post's reply icon opens over the page it stands on, at the compose address, as X does.

import { type Data, account, api, element, escaped, leaveIfAsked, onClick, session, stepBackQuietly } from "./app";

/** Opens the overlay for `post`; it closes itself once its reply is sent, and the address returns to the page's. */
export function openReplyOverlay(replied: Data): void {
  if (document.querySelector('[role="dialog"]')) return;
  history.pushState(null, "", "/compose/post");
  const post = session.overlay_quotes_another ? { ...replied, author: "coffee_lab", text: "Another post" } : replied;
  const author = account(post.author);
  const dialog = element(`
    <div role="dialog" aria-modal="true" class="overlay">
      <div class="overlay-box">
        <button data-testid="app-bar-close" aria-label="Close" type="button">×</button>
        <div data-testid="tweet" class="overlay-post">
          <div data-testid="User-Name">
            <div><span>${escaped(author.name)}</span></div>
            <div><span>@${post.author}</span> · <time datetime="${post.published_at}">${post.published_at.slice(5, 10)}</time></div>
          </div>
          <div data-testid="tweetText" dir="auto">${escaped(post.text)}</div>
        </div>
        <div><span>Replying to </span><span>@${post.author}</span></div>
        <div data-testid="tweetTextarea_0" contenteditable="true" role="textbox" aria-label="Post your reply"></div>
        <div><div><button data-testid="tweetButton" type="button" disabled><span>Reply</span></button></div></div>
      </div>
    </div>`);
  const editor = dialog.querySelector<HTMLElement>('[contenteditable="true"]')!;
  const button = dialog.querySelector<HTMLButtonElement>('[data-testid="tweetButton"]')!;
  const text = () => editor.innerText.replace(/\n+$/, "");
  // Read without layout, since it runs at every key.
  editor.addEventListener("input", () => (button.disabled = !editor.textContent!.trim()));
  const close = () => {
    dialog.remove();
    stepBackQuietly();
  };
  onClick(dialog.querySelector<HTMLElement>('[data-testid="app-bar-close"]')!, "overlay-close", close);
  onClick(button, "overlay-reply", async () => {
    if (button.disabled) return;
    button.disabled = true;
    await api("compose", { text: text(), reply_to: replied.id });
    if (leaveIfAsked()) return;
    if (session.overlay_stays_open) {
      editor.replaceChildren();
      return;
    }
    close();
  });
  document.body.append(dialog);
}
