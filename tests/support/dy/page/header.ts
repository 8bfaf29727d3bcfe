// The header: the search box, which submits only what a person really typed or pressed, and the account.
import { element, find, go, session } from "./app";

export function header(): HTMLElement {
  const bar = element(`<header>
    <input data-e2e="searchbar-input" data-control="search-input" placeholder="搜索你感兴趣的内容" />
    <button data-e2e="searchbar-button" data-control="search-submit">搜索</button>
  </header>`);
  const field = find<HTMLInputElement>(bar, "input");
  const submit = () => field.value.trim() && go(`/search/${encodeURIComponent(field.value.trim())}?type=general`);
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      if (event.isTrusted && !session.ignoresEnter) submit();
    } else if (session.dropsKeys && event.key.length === 1) {
      event.preventDefault();
    }
  });
  find(bar, "button").addEventListener("click", (event) => event.isTrusted && submit());
  bar.append(
    session.signedIn
      ? element('<a href="/user/self"><img alt="我的头像" width="32" height="32" src="data:," /></a>')
      : element('<button class="login">登录</button>'),
  );
  return bar;
}

export const loginPanel = (): HTMLElement =>
  element('<div id="login-panel-new" role="dialog" hidden>扫码登录 手机号登录 验证码登录</div>');
