// No click navigates the window: a web address opens in the system's browser, and any other link does nothing.
import { on } from "../dom/events";
import { attempt } from "../native/bridge";
import { isWebUrl } from "../native/readers";
import { scrollToReadmeAnchor } from "../previews/github_readme";

export function openExternal(url: string): void {
  // The command refuses a scheme in capitals.
  if (isWebUrl(url)) attempt("open_external", { url: url.replace(/^https?/i, (scheme) => scheme.toLowerCase()) });
}

export function bindLinks(): void {
  on("click", "a[href]", (link, event) => {
    event.preventDefault();
    const href = link.getAttribute("href")!;
    if (href.startsWith("#")) scrollToReadmeAnchor(link, href.slice(1));
    else openExternal(href);
  });
  on("auxclick", "a[href]", (_link, event) => event.preventDefault());
  on("click", "[data-note-external]", (element) => openExternal(element.dataset.noteExternal!));
}
