// The hosts that the WeChat callables read, and the addresses of their pictures.

export const SEARCH_HOST = "weixin.sogou.com";
export const ARTICLE_HOST = "mp.weixin.qq.com";
const IMAGE_DOMAINS = ["qpic.cn", "qlogo.cn"];

export const onImageHost = (host: string): boolean =>
  IMAGE_DOMAINS.some((domain) => host === domain || host.endsWith(`.${domain}`));

export const isArticlePath = (path: string): boolean => path === "/s" || path.startsWith("/s/");

/** An https address on a picture host, without its fragment, or "". */
export function imageUrl(value: unknown): string {
  try {
    const url = new URL(String(value ?? ""), location.href);
    if ((url.protocol !== "http:" && url.protocol !== "https:") || !onImageHost(url.hostname)) return "";
    url.protocol = "https:";
    url.hash = "";
    return url.href;
  } catch {
    return "";
  }
}
