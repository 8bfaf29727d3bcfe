// What the page is: its address, whether it has rendered, who is signed in, and what stands in the way.
import { $$ } from "../common/dom";
import {
  anyVisible,
  blankOrThrottled,
  bodyText,
  challengeRequired,
  loginBlocked,
  pointOf,
  textOf,
  visible,
} from "./shared";

function listedInputs() {
  return $$('input, textarea, [contenteditable="true"], [role="searchbox"]')
    .filter(visible)
    .slice(0, 8)
    .map((element) => ({
      tag: element.tagName.toLowerCase(),
      role: element.getAttribute("role") || "",
      placeholder: element.getAttribute("placeholder") || "",
      aria_label: element.getAttribute("aria-label") || "",
      text: textOf(element).slice(0, 80),
      ...pointOf(element),
    }));
}

export function pageState() {
  const searchInputs = listedInputs();
  const searchFound = searchInputs.some(
    (input) => /searchbox/i.test(input.role) || /搜索|search/i.test(`${input.placeholder} ${input.aria_label}`),
  );
  const publicContent =
    searchFound || anyVisible(["[data-aweme-id]", '[id^="waterfall_item_"]', 'a[href*="/video/"]', "video"]);
  return {
    ok: true,
    site: "dy",
    url: location.href,
    title: document.title || "",
    ready_state: document.readyState,
    body_text_len: bodyText().length,
    signed_in: $$('a[href*="/user/self"]').some((link) => link.querySelector("img") !== null),
    blank_or_throttled: blankOrThrottled(),
    login_required: loginBlocked(publicContent),
    challenge_required: challengeRequired(),
    search_inputs: searchInputs,
  };
}
