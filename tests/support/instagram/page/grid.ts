// The keyword grid and the profile grid: both load late, a dozen cards at a time as they are scrolled.
import { api, type Data, element, escaped, MEDIA, onClick, picture, session, setMeta, wait } from "./app";
import { openOverlay } from "./post";
import { reportInput } from "../../site/input";

const PAGE = 12;

function card(post: Data, address: string, owner: string, views: boolean): HTMLElement {
  const link = session.changed_grid_markup
    ? element(`<div role="link" data-href="${address}"></div>`)
    : element(`<a href="${address}"></a>`);
  link.append(element(`<img src="${picture(post.shortcode)}" alt="">`));
  if (post.reel) {
    link.append(element(`<video src="${post.video_url}" muted></video>`));
    link.append(element('<svg class="badge" aria-label="Reel" viewBox="0 0 24 24"></svg>'));
  }
  if (views && post.views) {
    link.append(
      element(
        `<div class="views"><svg aria-label="View Count Icon" viewBox="0 0 24 24"></svg><span>${post.views}</span></div>`,
      ),
    );
  }
  return onClick(link, `card:${post.shortcode}`, () => openOverlay(post.shortcode, owner));
}

/** Shows the cards a page at a time, the next one once the last has been scrolled near. Done once the first is in. */
async function lazyGrid(main: HTMLElement, cards: HTMLElement[]): Promise<void> {
  const grid = element('<div class="grid"></div>');
  main.append(grid);
  let shown = 0;
  let loading = false;
  const more = async () => {
    if (loading || shown >= cards.length || !grid.isConnected) return;
    loading = true;
    await wait(80);
    grid.append(...cards.slice(shown, shown + PAGE));
    shown += PAGE;
    reportInput("grid", String(Math.min(shown, cards.length)), false);
    loading = false;
  };
  addEventListener("scroll", () => {
    if (innerHeight + scrollY >= document.documentElement.scrollHeight - 300) more();
  });
  await more();
}

export async function showKeywordGrid(main: HTMLElement): Promise<void> {
  const query = new URL(location.href).searchParams.get("q") || "";
  const { cards } = await api("search", { q: query });
  if (!cards.length) {
    main.append(element("<p>No results found</p>"));
    return;
  }
  await lazyGrid(
    main,
    cards.map((post: Data) => card(post, `/p/${post.shortcode}/`, "", false)),
  );
}

export async function showProfile(main: HTMLElement, username: string, reels: boolean): Promise<void> {
  const profile = await api("profile", { username });
  if (!profile.known) {
    main.append(element("<h2>Sorry, this page isn't available.</h2>"));
    return;
  }
  const posts: Data[] = profile.posts;
  const count = profile.private ? 0 : posts.length;
  setMeta("og:title", `${username} (@${username}) • Instagram photos and videos`);
  setMeta(
    "description",
    `1,234 Followers, 56 Following, ${count} Posts - See Instagram photos and videos from ${username} (@${username})`,
  );
  setMeta("og:image", `${MEDIA}/v/t51.2885-19/${username}.jpg`);
  main.append(
    element(`<header>
    <h2>${escaped(username)}</h2>
    <ul><li>${count} posts</li><li>1,234 followers</li><li>56 following</li></ul>
    <div>Pour-over notes.</div>
    <a href="https://l.instagram.com/?u=https%3A%2F%2Fjo.example%2Fbeans">jo.example/beans</a>
  </header>`),
  );
  if (profile.private) {
    main.append(
      element(`<div><svg role="img" class="lock" viewBox="0 0 96 96"><path d="M60.931 70.001H35.065z"></path></svg>
      <div><span>This profile is private</span></div><div><span>Follow to see their photos and videos.</span></div></div>`),
    );
    return;
  }
  main.append(
    element(`<div class="tabs"><a href="/${username}/">Posts</a> <a href="/${username}/reels/">Reels</a></div>`),
  );
  const shown = reels ? posts.filter((post) => post.reel) : posts;
  await lazyGrid(
    main,
    shown.map((post) => card(post, `/${username}/${post.reel ? "reel" : "p"}/${post.shortcode}/`, username, reels)),
  );
}
