// One page of the site, drawn a moment after it loads, as the real one hydrates late.
import { renderGrid } from "./search";
import {
  api,
  type Data,
  element,
  embed,
  escaped,
  onAnyClick,
  onTrustedClick,
  recordInput,
  reportDrawn,
  sleep,
  whenNearEnd,
} from "./site";

const DEFAULT_SCOPE = "__UNIVERSAL_DATA_FOR_REHYDRATION__";

function header(session: Data): HTMLElement {
  const bar = element(`<header><a href="/">TikTok</a><input type="search" placeholder="Search" /></header>`);
  if (session.signed_in) bar.append(element(`<div data-e2e="profile-icon">Profile</div>`));
  return bar;
}

function loginModal(): HTMLElement {
  return element(`<div role="dialog" data-e2e="login-modal"><h2>Log in to TikTok</h2>
    <p>Use phone / email / username</p></div>`);
}

async function searchPage(main: HTMLElement, session: Data, query: string) {
  const input = document.querySelector<HTMLInputElement>("header input")!;
  input.dataset.e2e = "search-user-input";
  input.value = query;
  document.title = `Find '${query}' on TikTok | TikTok Search`;
  const first = await api("search", { q: query, offset: 0 });
  if (session.search_error) {
    main.append(
      element(`<div class="SearchErrorContainer"><h2 data-e2e="search-error-title">Something went wrong</h2>
      <p data-e2e="search-error-desc">Please try again</p></div>`),
    );
    return;
  }
  if (!first.items.length) {
    main.append(element(`<div data-e2e="search-no-results"><p>No results found</p><p>Try another search</p></div>`));
    return;
  }
  embed(DEFAULT_SCOPE, { __DEFAULT_SCOPE__: { "webapp.search": { keyword: query } } });
  const root = element(`<div data-e2e="search-item-list"></div>`);
  main.append(root);
  renderGrid(root, query, first, Boolean(session.redesigned_cards));
}

function cardMarkup(item: Data): string {
  return `<div data-e2e="user-post-item" class="card"><a href="/@${item.author.uniqueId}/video/${item.id}">
    <img src="${item.cover}" alt="${escaped(item.desc)}"></a><strong data-e2e="video-views">${item.views}</strong></div>`;
}

async function profilePage(main: HTMLElement, handle: string) {
  const reply = await api("user", { handle });
  if (!reply.user) {
    main.append(element(`<div><h2>Couldn't find this account</h2><p>Looking for videos? Try browsing.</p></div>`));
    return;
  }
  const { user, stats } = reply.user;
  embed(DEFAULT_SCOPE, { __DEFAULT_SCOPE__: { "webapp.user-detail": { userInfo: reply.user } } });
  main.append(
    element(`<div><h1 data-e2e="user-title">${escaped(user.nickname)}</h1>
      <h2 data-e2e="user-subtitle">${escaped(user.uniqueId)}</h2>
      <h2 data-e2e="user-bio">${escaped(user.signature)}</h2>
      <strong data-e2e="followers-count">${stats.followerCount}</strong></div>`),
  );
  const grid = element(`<div data-e2e="user-post-item-list" class="grid"></div>`);
  main.append(grid);
  let offset = 0;
  const more = async () => {
    const page = await api("posts", { handle, offset });
    offset += page.items.length;
    for (const item of page.items) grid.append(element(cardMarkup(item)));
    return page.hasMore;
  };
  await more();
  whenNearEnd(window, more);
}

function commentMarkup(comment: Data): HTMLElement {
  const item = element(`<div data-e2e="comment-item" data-comment-id="${comment.id}">
    <a href="/@${comment.author}"><span data-e2e="comment-username-1">${escaped(comment.author)}</span></a>
    <p data-e2e="comment-level-1">${escaped(comment.text)}</p>
    <span data-e2e="comment-like-count">${comment.likes}</span><div class="DivCommentSubContentWrapper"><span>${
      comment.time
    }</span></div></div>`);
  if (comment.reply_count) {
    const replies = element(`<div class="DivReplyContainer"></div>`);
    const more = element(`<button type="button">View ${comment.reply_count} replies</button>`);
    onAnyClick(more, "replies", async () => {
      more.remove();
      const reply = await api("replies", { id: comment.id });
      for (const child of reply.items) replies.append(commentMarkup(child));
    });
    replies.append(more);
    item.append(replies);
  }
  return item;
}

function openComments(video: Data) {
  if (document.querySelector('[data-e2e="comment-list"]')) return;
  const list = element(`<div data-e2e="comment-list"></div>`);
  document.body.append(list);
  let cursor = 0;
  const more = async () => {
    const page = await api("comments", { id: video.id, cursor });
    cursor += page.items.length;
    for (const comment of page.items) list.append(commentMarkup(comment));
    return page.hasMore;
  };
  void more();
  whenNearEnd(list, more);
}

function actions(video: Data): HTMLElement {
  const bar = element(`<div class="actions">
    <strong data-e2e="like-count">${video.stats.diggCount}</strong></div>`);
  const icon = element(`<button type="button" data-e2e="comment-icon" aria-label="Read or add comments">C</button>`);
  bar.append(onTrustedClick(icon, "comment-icon", () => openComments(video)));
  bar.append(element(`<strong data-e2e="comment-count">${video.stats.commentCount}</strong>`));
  return bar;
}

function guide(): HTMLElement {
  const cover = element(`<div class="guide"><p>Swipe to see more</p></div>`);
  const button = element(`<button type="button">Got it</button>`);
  cover.append(onTrustedClick(button, "guide", () => cover.remove()));
  return cover;
}

async function videoPage(main: HTMLElement, id: string) {
  const reply = await api("video", { id, path: location.pathname });
  if (reply.removed) {
    main.append(element(`<div data-e2e="video-unavailable"><p>Video currently unavailable</p></div>`));
    return;
  }
  if (!reply.video) return;
  const video = reply.video;
  embed(DEFAULT_SCOPE, { __DEFAULT_SCOPE__: { "webapp.video-detail": { itemInfo: { itemStruct: video } } } });
  main.append(
    element(`<div><video src="${video.video.playAddr}" muted></video>
      <a href="/@${video.author.uniqueId}" data-e2e="browse-user-avatar">${escaped(video.author.nickname)}</a>
      <span data-e2e="browse-video-desc">${escaped(video.desc)}</span></div>`),
  );
  main.append(actions(video));
  main.append(guide());
}

async function playerPage(main: HTMLElement, id: string) {
  const reply = await api("video", { id, path: location.pathname });
  if (!reply.video) return;
  const video = reply.video;
  for (const [property, content] of [
    ["og:url", `https://www.tiktok.com/@${video.author.uniqueId}/video/${video.id}`],
    ["og:description", video.desc],
    ["og:title", video.desc],
  ])
    document.head.append(element(`<meta property="${property}" content="${escaped(content)}">`));
  const player = element(`<div class="player" aria-label="TikTok video player">
    <img alt="Video Cover" src="${video.video.cover}"><video muted></video></div>`);
  const play = element(`<button type="button" aria-label="Play video">Play</button>`);
  player.append(
    onTrustedClick(play, "play", () => {
      const element = player.querySelector("video")!;
      element.src = video.video.playAddr;
      void element.play().catch(() => {});
      play.remove();
    }),
  );
  main.append(player);
  main.append(element(`<a href="/@${video.author.uniqueId}">${escaped(video.author.nickname)}</a>`));
}

async function draw() {
  recordInput();
  const session = await api("session", { path: location.pathname + location.search });
  await sleep(session.delay_ms);
  if (session.captcha) {
    document.body.append(element(`<div id="captcha-verify-container">Drag the slider to fit the puzzle</div>`));
    return;
  }
  document.body.append(header(session));
  const main = element(`<main></main>`);
  document.body.append(main);
  const path = location.pathname;
  const videoId = /\/(?:video|player\/v1)\/(\d+)/.exec(path)?.[1];
  if (path === "/search") await searchPage(main, session, new URLSearchParams(location.search).get("q") ?? "");
  else if (path.startsWith("/player/v1/") && videoId) await playerPage(main, videoId);
  else if (videoId) await videoPage(main, videoId);
  else if (path.startsWith("/@")) await profilePage(main, decodeURIComponent(path.slice(2)));
  else main.append(element(`<section><h2>For You</h2><p>Videos picked for you.</p></section>`));
  if (!session.signed_in) {
    // Drawn in the same task as the page unless a delay is asked, so that no reading finds the page without its wall.
    if (session.modal_delay_ms) await sleep(session.modal_delay_ms);
    const modal = loginModal();
    document.body.append(modal);
    if (session.modal_ms) setTimeout(() => modal.remove(), session.modal_ms);
  }
  watchSignIn(session.signed_in);
}

/** The page notices a sign-in in another tab, as the site does. */
function watchSignIn(signedIn: boolean) {
  if (signedIn) return;
  const timer = setInterval(async () => {
    const session = await api("session", { path: location.pathname, probe: true });
    if (!session.signed_in) return;
    clearInterval(timer);
    document.querySelector('[role="dialog"]')?.remove();
    document.querySelector("header")?.append(element(`<div data-e2e="profile-icon">Profile</div>`));
  }, 300);
}

void draw().finally(reportDrawn);
