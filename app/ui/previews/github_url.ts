import { parseUrl } from "../native/readers";

const WEB_HOST = "github.com";
const API_HOST = "api.github.com";
const HOSTS = [WEB_HOST, API_HOST, "raw.githubusercontent.com"];

/** First words of a path that never name an owner. */
const RESERVED_PATHS = new Set(
  (
    "trending topics search collections explore marketplace sponsors orgs organizations settings login signup " +
    "features about pricing readme notifications new codespaces enterprise security site apps events"
  ).split(" "),
);

function webSegments({ hostname, pathname }: URL): string[] {
  const segments = pathname.split("/").filter(Boolean);
  if (hostname !== API_HOST) return segments;
  const [collection, name] = segments;
  if (collection === "repos") return segments.slice(1);
  return (collection === "users" || collection === "orgs") && name ? [name] : segments;
}

/** The address of the repository or profile that a link leads into; for GitHub's other pages, the link itself. */
export function canonicalGithubUrl(address: string | undefined): string | undefined {
  const url = parseUrl(address);
  if (url?.protocol !== "https:" || url.username || url.password || url.port || !HOSTS.includes(url.hostname))
    return undefined;
  const [owner, repository] = webSegments(url).map((segment) => segment.toLowerCase());
  if (owner && !RESERVED_PATHS.has(owner)) {
    if (!repository) return `https://${WEB_HOST}/${owner}`;
    if (/^[\w.-]+$/.test(owner + repository)) return `https://${WEB_HOST}/${owner}/${repository.replace(/\.git$/, "")}`;
  }
  url.hash = "";
  return url.href;
}
