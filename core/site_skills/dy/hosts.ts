// The site's hosts, by role.

export const MAIN_DOMAIN = "douyin.com";
export const WEB_HOST = "www.douyin.com";
export const MOBILE_HOST = "m.douyin.com";
export const LIVE_HOST = "live.douyin.com";
export const SHARING_DOMAIN = "iesdouyin.com";

/** Where media may come from. The first, fifth and ninth serve the works' videos. */
export const MEDIA_HOST_SUFFIXES = [
  "douyinvod.com",
  "douyinpic.com",
  MAIN_DOMAIN,
  "byteimg.com",
  "zjcdn.com",
  "bytecdn.cn",
  "snssdk.com",
  "douyinstatic.com",
  "volccdn.com",
];

export const VIDEO_HOST_SUFFIXES = [MEDIA_HOST_SUFFIXES[0]!, MEDIA_HOST_SUFFIXES[4]!, MEDIA_HOST_SUFFIXES[8]!];

export const isHostOrSubdomain = (host: string, domain: string): boolean =>
  host === domain || host.endsWith(`.${domain}`);
