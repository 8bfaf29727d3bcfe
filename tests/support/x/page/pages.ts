// The site's pages, drawn into its primary column.

import { type Data, account, api, element, escaped, go, onClick, pause, reportDrawn, session, tid } from "./app";
import { followButton, userCell, wireFollows } from "./people";
import { article, showList } from "./posts";

function tab(label: string, selected: boolean, name: string, action: () => void, href = ""): HTMLElement {
  const tag = href ? "a" : "div";
  const node = element(
    `<${tag} role="tab" aria-selected="${selected}"${href ? ` href="${href}"` : ""}><span>${label}</span></${tag}>`,
  );
  return onClick(node, name, action);
}

export async function showHome(main: HTMLElement): Promise<void> {
  const labels = ["For you", "Following"].filter((label) => label !== session.missing_tab);
  const tabs = element('<div role="tablist"></div>');
  let feed = element("<div></div>");
  main.append(
    tabs,
    composer(() => feed),
    feed,
  );
  let current = "";
  const select = async (label: string) => {
    if (label === current) return;
    current = label;
    tabs.replaceChildren(...labels.map((other) => tab(other, other === label, `tab:${other}`, () => select(other))));
    // A fresh list, so that a page that the old tab still loads lands nowhere.
    const fresh = element("<div></div>");
    if (session.home_tabs_swap_in_place && feed.childElementCount) {
      const { items } = await api("list", { kind: "home", tab: "For you", offset: 0 });
      fresh.append(...items.map((post: Data) => article(post)));
      feed.replaceWith(fresh);
      feed = fresh;
      return;
    }
    feed.replaceWith(fresh);
    feed = fresh;
    await pause(120);
    await showList(feed, { kind: "home", tab: label }, (post) => article(post));
  };
  await select("For you");
}

const POST_SHOWS_MS = 300;

/** The inline composer: one block a line, and a Post control that stays disabled while the editor is empty. */
function composer(feed: () => HTMLElement): HTMLElement {
  const box = element(`
    <div class="composer">
      <div data-testid="tweetTextarea_0" contenteditable="true" role="textbox" aria-label="Post text"></div>
      <div><div><div><button data-testid="tweetButtonInline" type="button" disabled><span>Post</span></button></div></div></div>
    </div>`);
  const editor = box.querySelector<HTMLElement>('[contenteditable="true"]')!;
  const button = box.querySelector<HTMLButtonElement>("button")!;
  const text = () => editor.innerText.replace(/\n+$/, "");
  // Read without layout, since it runs at every key.
  const update = () => (button.disabled = !editor.textContent!.trim());
  editor.addEventListener("input", update);
  if (session.composer_draft) {
    editor.append(...session.composer_draft.split("\n").map((line: string) => element(`<div>${escaped(line)}</div>`)));
    update();
  }
  onClick(button, "post", async () => {
    if (button.disabled) return;
    const { post } = await api("compose", { text: text() });
    editor.replaceChildren();
    update();
    // The site takes the post at once and shows it a moment later, or never.
    if (!post) return;
    await pause(POST_SHOWS_MS);
    feed().prepend(article(post));
  });
  return box;
}

const SEARCH_TABS: [string, string][] = [
  ["Top", ""],
  ["Latest", "live"],
  ["People", "user"],
  ["Media", "media"],
  ["Lists", "list"],
];

function listCell(id: string, name: string, owner: string, members: number): HTMLElement {
  const cell = element(
    `<div data-testid="${tid("listCell")}" role="link" class="cell"><span>${escaped(name)}</span><a href="/${owner}">@${owner}</a><div>${members} members</div></div>`,
  );
  // The framework keeps the destination in its records of the element, not in an href.
  Object.assign(cell, { __reactProps$fixture: { onClick: null, link: { pathname: `/i/lists/${id}` } } });
  return cell;
}

export async function showSearch(main: HTMLElement): Promise<void> {
  const params = new URLSearchParams(location.search);
  const query = params.get("q") ?? "";
  const filter = params.get("f") ?? "";
  const tabs = element('<div role="tablist"></div>');
  for (const [label, value] of SEARCH_TABS) {
    const href = `/search?q=${encodeURIComponent(query)}&src=typed_query${value ? `&f=${value}` : ""}`;
    tabs.append(tab(label, value === filter, `search-tab:${label}`, () => go(href), href));
  }
  const results = element("<div></div>");
  main.append(tabs, results);
  await pause(80);
  if (filter === "user") return showList(results, { kind: "people" }, userCell);
  if (filter === "list") {
    results.append(
      listCell("1500000001", "Coffee people", "coffee_lab", 1200),
      listCell("1500000002", "Roasters", "bean_journal", 35),
    );
    results.append(element('<div data-testid="listCell" role="link" class="cell"><span>No destination</span></div>'));
    return;
  }
  const draw =
    filter === "media"
      ? (post: Data) =>
          element(
            `<div class="cell"><a href="/${post.author}/status/${post.id}/${post.video ? "video" : "photo"}/1">Media of ${post.id}</a></div>`,
          )
      : (post: Data) => article(post);
  await showList(results, { kind: "search", query }, draw);
  if (session.banner_over) coverCard(session.banner_over);
  const covered = session.covered_card && document.querySelector(`a[href$="/status/${session.covered_card}"]`);
  if (covered) cover(covered);
}

const BANNER_MS = 300;

/** A banner that passes over one card's timestamp each time the list is shown. */
function coverCard(id: string): void {
  const stamp = document.querySelector(`a[href$="/status/${id}"]`);
  if (!stamp) return;
  const { top } = stamp.getBoundingClientRect();
  const banner = element(`<div class="banner" style="top:${top - 60}px">New posts are available</div>`);
  document.body.append(banner);
  setTimeout(() => banner.remove(), BANNER_MS);
}

export async function showProfile(main: HTMLElement, requested: string, page = ""): Promise<void> {
  const username: string = (!page && session.profile_redirects?.[requested]) || requested;
  if (username !== requested) history.replaceState(null, "", `/${username}`);
  const person = account(username);
  await pause(60);
  const own = username === session.viewer;
  const followersHref = own ? `/${username}/verified_followers` : `/${username}/followers`;
  const header = element(`
    <div class="header-block">
      <div data-testid="${tid("UserName")}"><span>${escaped(person.name)}</span><br><span>@${username}</span></div>
      <div data-testid="UserDescription">${escaped(person.bio)}</div>
      <a href="/${username}/following"><span>${person.following}</span> Following</a>
      <a class="followers-link" href="${followersHref}"><span>${person.followers}</span> Followers</a>
      ${own ? "" : followButton(person)}
    </div>`);
  main.append(wireFollows(header, "header"));
  onClick(header.querySelector<HTMLElement>(".followers-link")!, "followers-link", () => go(followersHref));
  if (own && session.obscured_followers_link) cover(header.querySelector(".followers-link")!);
  if (page) return;
  // Suggestions, each with a follow control of its own, one of them for this very account.
  if (!own) main.append(userCell(person, "suggestion"), userCell(account("slow_pour"), "suggestion"));
  const timeline = element("<div></div>");
  main.append(timeline);
  await showList(timeline, { kind: "profile", username }, (post) => article(post));
  if (!timeline.children.length) timeline.append(element(`<div>@${username} hasn’t posted</div>`));
}

export async function showFollowers(main: HTMLElement, username: string, page: string): Promise<void> {
  const tabs = element('<div role="tablist"></div>');
  for (const [label, path] of [
    ["Verified Followers", "verified_followers"],
    ["Followers", "followers"],
    ["Following", "following"],
  ] as const) {
    const href = `/${username}/${path}`;
    tabs.append(tab(label, page === path, `followers-tab:${path}`, () => go(href), href));
  }
  main.append(tabs);
  await pause(60);
  const rows = element("<div></div>");
  main.append(rows);
  if (page === "followers") await showList(rows, { kind: "followers" }, userCell);
  else rows.append(element("<div>You don’t have any verified followers yet.</div>"));
}

export async function showNotifications(main: HTMLElement): Promise<void> {
  const tabs = element('<div role="tablist"></div>');
  const rows = element("<div></div>");
  main.append(tabs, rows);
  let shown = "";
  const select = async (label: string) => {
    shown = label;
    tabs.replaceChildren(
      ...["All", "Mentions"].map((other) =>
        tab(other, other === label, `notifications-tab:${other}`, () => select(other)),
      ),
    );
    rows.replaceChildren();
    await pause(60);
    const { items } = await api("list", { kind: "notifications" });
    // A tab chosen meanwhile draws its own rows.
    if (shown !== label) return;
    for (const row of items) {
      if (label === "Mentions" && row.kind !== "mention" && row.kind !== "reply") continue;
      rows.append(row.post ? article(row.post, row.kind === "reply" ? session.viewer : "") : notificationRow(row));
    }
  };
  await select("All");
}

function notificationRow(row: Data): HTMLElement {
  const avatars = row.accounts
    .map((name: string) => `<div data-testid="UserAvatar-Container-${name}"><a href="/${name}">${name}</a></div>`)
    .join("");
  const names = row.accounts.map((name: string) => account(name).name).join(" and ");
  const words = row.kind === "follow" ? "followed you" : "liked your post";
  return element(
    `<article data-testid="notification" class="cell">${avatars}<time datetime="${row.at}"></time><span>${escaped(names || "Someone")} ${words}</span></article>`,
  );
}

export function showSignIn(): void {
  document.body.replaceChildren(
    element(`
      <div>
        <h1>Sign in to X</h1>
        <input autocomplete="username" name="text" placeholder="Phone, email, or username">
        <input type="password" name="password">
      </div>`),
  );
  reportDrawn();
}

export function showChallenge(): void {
  document.body.replaceChildren(
    element('<div><iframe title="Captcha challenge" style="width:300px;height:200px"></iframe></div>'),
  );
  reportDrawn();
}

/** Something that lies over a control, so that a click at its centre lands elsewhere. */
export function cover(control: Element): void {
  const { left, top, width, height } = control.getBoundingClientRect();
  document.body.append(
    element(
      `<div class="cover" style="left:${left - 4 + scrollX}px;top:${top - 4 + scrollY}px;width:${width + 8}px;height:${height + 8}px"></div>`,
    ),
  );
}
