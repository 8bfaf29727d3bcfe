// A repository's README, as GitHub rendered it, cut down to what is safe inside the window.
import type { Html } from "../dom/html";
import { contentOf, sanitize } from "../markdown/sanitize";
import { isWebUrl } from "../native/readers";
import type { MediaItem } from "../notes/record";
import { isAbsolutePath } from "../notes/registry";

const TAGS = (
  "a p br hr div span h1 h2 h3 h4 h5 h6 ul ol li pre code blockquote strong b em i del s " +
  "table thead tbody tr td th details summary img picture sup sub kbd"
).split(" ");
const ATTRIBUTES = "href title alt width height colspan rowspan id open data-github-image".split(" ");

/** The sanitiser puts this before every id, so that none can be taken for one of the page's own. */
const ID_PREFIX = "user-content-";

/** Only pictures that the native side has downloaded are shown. */
export function downloadedUrl(item: MediaItem | undefined): string | undefined {
  return item?.src && isAbsolutePath(item.src) ? window.__VEMRA__.fileUrl(item.src) : undefined;
}

export function renderReadme(markup: string, media: MediaItem[]): Html {
  const readme = sanitize(markup, TAGS, ATTRIBUTES, { SANITIZE_NAMED_PROPS: true });
  for (const image of readme.querySelectorAll("img")) {
    const url = downloadedUrl(media[Number(image.dataset.githubImage)]);
    image.setAttribute("loading", "lazy");
    if (url) image.src = url;
    else image.hidden = true;
  }
  for (const heading of readme.querySelectorAll("h1, h2, h3, h4, h5, h6"))
    heading.className = heading.matches("h1") ? "t-h2" : "t-h3";
  for (const link of readme.querySelectorAll("a")) {
    const href = link.getAttribute("href") ?? "";
    if (!isWebUrl(href) && !href.startsWith("#")) link.removeAttribute("href");
  }
  return contentOf(readme);
}

/** Does nothing for a link outside a README. */
export function scrollToReadmeAnchor(link: Element, fragment: string): void {
  const anchors = [...(link.closest(".github-readme")?.querySelectorAll("[id]") ?? [])];
  const nameOf = (id: string) => id.replaceAll(ID_PREFIX, "");
  const named = (id: string) => [id, encodeURIComponent(id)].includes(nameOf(fragment));
  anchors.find(({ id }) => named(nameOf(id)))?.scrollIntoView();
}
