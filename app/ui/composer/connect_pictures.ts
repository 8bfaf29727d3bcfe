// Sketches of what the user will see in Chrome, drawn here so that their words follow the interface language.
import { html, type Html } from "../dom/html";
import { translate } from "../text/language";

export const INSPECT_ADDRESS = "chrome://inspect/#remote-debugging";

const BLUE = "#1a66d9";

export function inspectPagePicture(): Html {
  return html`<svg class="connect-setup-image" viewBox="0 0 480 122" role="img"
    aria-label="${translate("chrome.setupEnableImageAlt")}">
    <rect x="12" y="8" width="456" height="24" rx="12" fill="#f1f3f4"/>
    <circle cx="28" cy="20" r="4" fill="none" stroke="#80868b" stroke-width="1.5"/>
    <text x="42" y="24" font-size="11" fill="#3c4043">${INSPECT_ADDRESS}</text>
    <path d="M24 54h52M24 70h36M24 86h44" stroke="#e3e5e8" stroke-width="6" stroke-linecap="round"/>
    <path d="M24 102h60" stroke="#9aa0a6" stroke-width="6" stroke-linecap="round"/>
    <path d="M106 44v68" stroke="#e8eaed"/>
    <text x="124" y="65" font-size="15" font-weight="500" fill="#202124">${translate("chrome.pictureHeading")}</text>
    <rect x="119" y="77" width="24" height="24" rx="7" fill="${BLUE}" opacity="0.14"/>
    <rect x="124" y="82" width="14" height="14" rx="3" fill="${BLUE}"/>
    <path d="m127 89 3 3 5-6" fill="none" stroke="#fff" stroke-width="1.8" stroke-linecap="round"/>
    <text x="150" y="93" font-size="12" fill="#3c4043">${translate("chrome.pictureSwitch")}</text>
  </svg>`;
}

export function allowDialogPicture(): Html {
  return html`<svg class="connect-setup-image" viewBox="0 0 480 122" role="img"
    aria-label="${translate("chrome.setupAllowImageAlt")}">
    <rect x="106" y="11" width="268" height="104" rx="10" fill="#000" opacity="0.05"/>
    <rect x="106.5" y="8.5" width="267" height="103" rx="10" fill="#fff" stroke="#dadce0"/>
    <text x="122" y="33" font-size="13" font-weight="500" fill="#202124">${translate("chrome.pictureQuestion")}</text>
    <path d="M125 49h226M125 61h150" stroke="#e8eaed" stroke-width="5" stroke-linecap="round"/>
    <rect x="228" y="78" width="62" height="23" rx="11.5" fill="#fff" stroke="#dadce0"/>
    <rect x="298" y="78" width="62" height="23" rx="11.5" fill="${BLUE}"/>
    <g font-size="11" text-anchor="middle">
      <text x="259" y="93.5" fill="${BLUE}">${translate("chrome.pictureCancel")}</text>
      <text x="329" y="93.5" fill="#fff">${translate("chrome.pictureAllow")}</text>
    </g>
  </svg>`;
}
