// The name and the logo of each platform.
import github from "simple-icons/icons/github.svg";
import instagram from "simple-icons/icons/instagram.svg";
import tiktok from "simple-icons/icons/tiktok.svg";
import wechat from "simple-icons/icons/wechat.svg";
import x from "simple-icons/icons/x.svg";
import xiaohongshu from "simple-icons/icons/xiaohongshu.svg";
import { html, type Html } from "../dom/html";
import { icon, logo } from "../dom/icons";
import linkedin from "../images/linkedin.svg";
import podcast from "../images/podcast.svg";
import { translate } from "../text/language";

const PLATFORMS = new Map<string, { label: () => string; mark: Html }>([
  ["auto", { label: () => translate("platform.auto"), mark: icon("sparkle") }],
  ["xhs", { label: () => translate("platform.xhs"), mark: logo(xiaohongshu) }],
  ["dy", { label: () => translate("platform.dy"), mark: logo(tiktok) }],
  ["tiktok", { label: () => "TikTok", mark: logo(tiktok) }],
  ["instagram", { label: () => "Instagram", mark: logo(instagram) }],
  ["linkedin", { label: () => "LinkedIn", mark: logo(linkedin) }],
  ["x", { label: () => "X", mark: logo(x) }],
  ["weixin", { label: () => translate("platform.weixin"), mark: logo(wechat) }],
  ["podcast", { label: () => translate("platform.podcast"), mark: logo(podcast) }],
  ["github", { label: () => "GitHub", mark: logo(github) }],
]);

export function platformLabel(id: string): string {
  return PLATFORMS.get(id)?.label() ?? id;
}

export function platformIcon(id: string): Html {
  return html`<span class="platform-icon" data-platform="${id}" aria-hidden="true">${PLATFORMS.get(id)?.mark}</span>`;
}
