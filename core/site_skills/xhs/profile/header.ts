import { $, $$, firstVisibleText, norm, normText } from "../../common/dom";
import { absUrl, captured } from "../../common/values";
import { profileIdFromUrl, upgradedToHttps } from "../addresses";
import { stateAt } from "../site_state";

const AVATAR_SELECTOR = ".user-info .avatar-wrapper img.user-image, .user-info .avatar img, .basic-info .avatar img";
const VERIFICATION_LABELS: Record<number, string> = { 1: "个人认证", 2: "企业认证" };
const GENDERS: Record<string, string> = { 0: "male", 1: "female" };

// The state of the profile on show. "user" also holds that of the account that is signed in.
const profileState = (...path: string[]) => stateAt("user", "userPageData", ...path);

const iconName = (icon: Element | null): string => icon?.getAttribute("xlink:href") || icon?.getAttribute("href") || "";

function profileVerification() {
  const info = (key: string) => profileState("verifyInfo", key);
  const label = norm(info("redOfficialVerifyContent")) || norm(info("verifyContent"));
  let type = Number(info("redOfficialVerifyType")) || 0;
  const badge = $(".user-name .verify-icon use");
  if (!type && !label && badge) type = /company/i.test(iconName(badge)) ? 2 : 1;
  const verified = type > 0 || label !== "";
  return { verified, verification: verified ? label || (VERIFICATION_LABELS[type] ?? "官方认证") : "" };
}

const profileGender = (): string =>
  GENDERS[String(profileState("basicInfo", "gender"))] ??
  captured(iconName($(".user-tags .gender use")).toLowerCase(), /#(male|female)$/);

/** The upload itself, where the page shows a resized or blurred copy. */
function profileAvatarUrl(): string {
  const addresses = $$<HTMLImageElement>(AVATAR_SELECTOR).map((image) => (image.currentSrc || image.src).trim());
  const url = absUrl(addresses.find(Boolean));
  return /^https?:\/\//i.test(url) ? upgradedToHttps(url).replace(/\?(imageView2|imageMogr2)\/.*/i, "") : "";
}

export function profileInfo() {
  const pageText = normText(document);
  const countBefore = (label: string) => captured(pageText, new RegExp(`([\\d.,万亿wWkK+]+)\\s*(?:${label})`));
  return {
    ok: true,
    display_name: firstVisibleText([".user-name", ".profile-name", ".nickname", ".name", "h1"]),
    xhs_id: captured(pageText, /小红书号[:：]?\s*([\w.-]+)/) || profileIdFromUrl(),
    profile_url: location.href,
    avatar_url: profileAvatarUrl(),
    bio: firstVisibleText([".user-desc", ".profile-desc", ".desc", ".bio"]),
    ip_location: captured(pageText, /IP属地[:：]?\s*([^\s,，。]+)/i),
    gender: profileGender(),
    ...profileVerification(),
    followers: countBefore("粉丝"),
    following: countBefore("关注"),
    likes_and_collections: countBefore("获赞|赞与收藏"),
  };
}
