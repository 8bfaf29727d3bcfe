import { api, element, find } from "../page/app";
import { showForm } from "./form";
import { showManager } from "./manager";

async function start(): Promise<void> {
  const { account, list_delay_ms, shows_count } = await api("session");
  if (!account) return document.body.append("扫码登录");
  document.body.append(
    element(`<header>
      <div>创作服务平台</div><img class="user_avatar" src="/avatar.png?at=${Date.now()}"><div>${account}</div><div>发布笔记</div>
    </header>`),
    element("<main></main>"),
  );
  const main = find(document, "main");
  if (location.pathname === "/publish/publish") showForm(main);
  else if (location.pathname === "/new/note-manager") showManager(main, list_delay_ms, shows_count);
  else main.append("发布成功");
}

start();
