// A creator's page: a header whose bio is cut short, the chunk of page data that holds the whole bio, and a lazy grid
// that the site may refuse with a 刷新 control in place of the works.
import { api, element, escaped, find, later, type Data } from "./app";
import { lazyFeed } from "./cards";

function tag(creator: Data): string {
  const icon = creator.femaleIcon ? '<svg width="8" height="8"><mask id="woman_svg_1"></mask></svg>' : "";
  return creator.genderTag ? `<span>${icon}<span>${creator.genderTag}</span></span>` : "";
}

function grid(creator: Data): HTMLElement {
  const list = element('<ul data-e2e="user-post-list"></ul>');
  const refused = () => {
    const failure = element('<div class="error"><span>服务异常，请稍后重试</span><span>刷新</span></div>');
    failure.lastElementChild!.addEventListener("click", () => {
      failure.remove();
      lazyFeed(list, "works", { id: creator.secUid }, refused);
    });
    list.append(failure);
  };
  lazyFeed(list, "works", { id: creator.secUid }, refused);
  return list;
}

export async function showCreator(main: HTMLElement, secUid: string): Promise<void> {
  await later();
  const { creator } = await api("creator", { id: secUid });
  if (!creator) return void main.append(element("<div>用户不存在</div>"));
  const chunk = JSON.stringify({
    user: { user: { secUid: creator.secUid, nickname: creator.name, desc: creator.bio } },
  });
  const data = document.createElement("script");
  data.textContent = `self.__pace_f.push(${JSON.stringify([1, `5:${chunk}`])})`;
  document.body.append(data);

  const shown = [...creator.bio].slice(0, 30).join("");
  const detail = element(`<div data-e2e="user-detail"><div>
    <img alt="${escaped(creator.name)}头像" width="80" height="80" src="https://p3-pc.douyinpic.com/obj/${creator.secUid}.jpeg" />
    <div data-e2e="user-info">
      <div><h1 data-e2e="user-title">${escaped(creator.name)}</h1></div>
      <div><div data-e2e="user-info-follow">关注 ${creator.following}</div>
        <div data-e2e="user-info-fans">粉丝 ${creator.followers}</div>
        <div data-e2e="user-info-like">获赞 ${creator.likes}</div></div>
      <div><span>抖音号：${escaped(creator.handle)}</span><span>${escaped(creator.ip)}</span>${tag(creator)}</div>
      <div><span>${escaped(shown)}...</span><span><span>更多</span></span></div>
    </div></div></div>`);
  main.append(detail, element(`<div class="tabs"><span>作品</span> <span>${creator.gridSize}</span></div>`));
  find(main, ".tabs").after(grid(creator));
}
