import { api, element, escaped, find, onClick, session, state, type Data } from "./app";
import { showComments } from "./comments";
import { composer } from "./composer";

/** As the site does, in the browser's own time zone. */
function dateBar({ time, ipLocation }: Data): string {
  const date = new Date(time);
  const twoDigits = (number: number) => String(number).padStart(2, "0");
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())} ${ipLocation}`;
}

/** The carousel renders only its first picture, and the player fetches nothing until it is started. */
function media({ type, imageList: [cover] }: Data): string {
  if (type === "video") return `<video poster="${cover.urlDefault}" preload="none"></video>`;
  return `<div class="swiper-slide"><img src="${cover.urlDefault}"></div>`;
}

function noteContainer(note: Data): HTMLElement {
  if (!session.state_lacks_open_note || Object.keys(state.note.noteDetailMap).length === 0) {
    state.note.noteDetailMap[note.noteId] = { note };
  }
  const { likedCount, collectedCount, commentCount } = note.interactInfo;
  const container = element(`<div id="noteContainer">
    <div class="media-container">${media(note)}</div>
    <div class="interaction-container">
      <div class="author-container">
        <a href="/user/profile/${note.user.userId}"><span class="username">${escaped(note.user.nickname)}</span></a>
      </div>
      <div class="note-scroller">
        <div class="note-content">
          <div id="detail-title" class="title">${escaped(note.title)}</div>
          <div id="detail-desc"><span class="note-text">${escaped(note.desc)}</span> <a class="tag">#咖啡</a></div>
          <div class="bottom-container"><span class="date">${dateBar(note)}</span></div>
        </div>
      </div>
      <div class="engage-bar">
        <span class="like-wrapper"><span class="count">${likedCount}</span></span>
        <span class="collect-wrapper"><span class="count">${collectedCount}</span></span>
        <span class="chat-wrapper"><span class="count">${commentCount}</span></span>
        <span class="share-wrapper"><span class="count">分享</span></span>
      </div>
    </div>
  </div>`);
  showComments(find(container, ".note-scroller"), note);
  if (session.has_composer) find(container, ".engage-bar").before(composer(container, note));
  return container;
}

export async function showNotePage(main: HTMLElement, id: string): Promise<void> {
  const { note } = await api("note", { id, token: new URLSearchParams(location.search).get("xsec_token") });
  main.append(note ? noteContainer(note) : element('<div class="not-found">帖子不见了</div>'));
}

let closeOverlay: (() => void) | undefined;

export async function openOverlay(cardId: string, cardToken: string): Promise<void> {
  if (closeOverlay) return;
  const { id, token } = session.card_opens[cardId] ?? { id: cardId, token: cardToken };
  const feedAddress = location.href;
  const mask = element('<div class="note-detail-mask"><div class="close-circle"></div></div>');
  const close = (closeOverlay = () => {
    closeOverlay = undefined;
    mask.remove();
    history.replaceState(null, "", feedAddress);
  });
  onClick(find(mask, ".close-circle"), "close", close);

  history.pushState(null, "", `/explore/${id}?xsec_token=${encodeURIComponent(token)}&xsec_source=pc_search`);
  const { note } = await api("note", { id, token });
  if (closeOverlay !== close) return;
  if (!note) return close();
  mask.append(noteContainer(note));
  document.body.append(mask);
}

addEventListener("popstate", () => closeOverlay?.());
addEventListener("keydown", (event) => {
  if (event.key === "Escape" && event.isTrusted && !session.ignores_escape) closeOverlay?.();
});
