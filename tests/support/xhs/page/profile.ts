import { api, element, go, onClick, session, state, type Data } from "./app";
import { showFeed } from "./feed";

function tabs(entries: [text: string, query: string][]): HTMLElement {
  const row = element('<div class="reds-tabs"></div>');
  for (const [text, query] of entries) {
    const tab = element(`<div class="reds-tab-item ${location.search === query ? "active" : ""}">${text}</div>`);
    row.append(onClick(tab, `tab:${text.split("・")[0]}`, () => go(location.pathname + query)));
  }
  return row;
}

const albumInfo = ({ name, total }: Data): string =>
  `<div class="board-info"><div class="name">${name}</div><div>暂无简介</div><div>笔记・${total}</div></div>`;

async function showFavorites(main: HTMLElement): Promise<void> {
  const { albums } = await api("albums");
  const boardQuery = "?tab=fav&subTab=board";
  main.append(
    tabs([
      ["笔记・0", "?tab=fav&subTab=note"],
      [`专辑・${albums.length}`, boardQuery],
    ]),
  );
  if (location.search !== boardQuery) return;
  const list = main.appendChild(element('<div class="board-list"></div>'));
  for (const album of albums) {
    const card = element(`<a class="board-card" href="/board/${album.id}">${albumInfo(album)}</a>`);
    list.append(onClick(card, `album:${album.id}`, () => go(`/board/${album.id}?source=web_user_page`)));
  }
}

export async function showProfile(main: HTMLElement, id: string): Promise<void> {
  const { user } = await api("user", { id });
  if (!user) return main.append("用户不存在");
  state.user.userPageData._value = { basicInfo: { gender: 1 }, verifyInfo: { redOfficialVerifyType: user.verifyType } };
  main.append(
    element(`<div class="user-info">
      <div class="avatar-wrapper">
        <img class="user-image" src="https://sns-avatar-qc.xhscdn.com/avatar/${id}?imageView2/2/w/540/format/webp">
      </div>
      <div class="user-name">${user.nickname}</div>
      <div>小红书号：hill_${id.slice(-2)} IP属地：上海</div>
      <div class="user-desc">每天一杯好咖啡</div>
      <div class="user-interactions">12 关注 3.4万 粉丝 1.2亿 获赞与收藏</div>
    </div>`),
  );
  if (id === session.viewer.userId)
    main.append(
      tabs([
        ["笔记", ""],
        ["收藏", "?tab=fav&subTab=note"],
      ]),
    );
  if (location.search.includes("tab=fav")) await showFavorites(main);
  else showFeed(main, { author: id });
}

export async function showAlbum(main: HTMLElement, id: string): Promise<void> {
  const album = (await api("albums")).albums.find((candidate: Data) => candidate.id === id);
  main.append(element(albumInfo(album)));
  showFeed(main, { first: album.total }, (items, hasMore) => {
    const notes = items.map(({ id, xsecToken, noteCard }) => ({ noteId: id, xsecToken, ...noteCard }));
    state.board.boardFeedsMap._value[id] = { notes, hasMore };
  });
}
