// Line icons on a 24-unit grid, in the colour of the text around them.
import { html, type Html, trusted } from "./html";

const OUTLINES = {
  panel: "M6 4h12a3 3 0 0 1 3 3v10a3 3 0 0 1-3 3H6a3 3 0 0 1-3-3V7a3 3 0 0 1 3-3zm3.5 0v16",
  gear:
    "M10 2h4l.6 3 2.2 1.2 2.9-1 2 3.5-2.3 2v2.6l2.3 2-2 3.5-2.9-1-2.2 1.2-.6 3h-4l-.6-3" +
    "-2.2-1.2-2.9 1-2-3.5 2.3-2v-2.6l-2.3-2 2-3.5 2.9 1L9.4 5zm2 7a3 3 0 1 0 0 6 3 3 0 0 0 0-6z",
  send: "M20 5v6a4 4 0 0 1-4 4H4m5-5-5 5 5 5",
  microphone: "M12 3a3 3 0 0 0-3 3v5a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zm-7 8a7 7 0 0 0 14 0m-7 7v3",
  sparkle: "M12 2.5l2.6 6.9 6.9 2.6-6.9 2.6-2.6 6.9-2.6-6.9L2.5 12l6.9-2.6z",
  heart: "M12 20.5s-8.5-4.9-8.5-11.2A4.7 4.7 0 0 1 12 6.6a4.7 4.7 0 0 1 8.5 2.7c0 6.3-8.5 11.2-8.5 11.2z",
  star: "m12 3 2.8 5.8 6.3.9-4.6 4.4 1.1 6.3-5.6-3-5.6 3 1.1-6.3-4.6-4.4 6.3-.9z",
  comment: "M12 3.5a8.5 8.5 0 0 0-7.5 12.5l-1 4.5 4.5-1A8.5 8.5 0 1 0 12 3.5z",
  share: "M14 4l7 7-7 7v-4c-5 0-8 1.5-11 5 .7-6 4-10.3 11-11z",
  play: "M8 5.5v13l11-6.5z",
  stack: "M10 8h9a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2h-9a2 2 0 0 1-2-2v-9a2 2 0 0 1 2-2zM4 16V6a2 2 0 0 1 2-2h10",
  external: "M14 4h6v6m0-6-9 9m7 1v4a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h4",
  left: "m15 5-7 7 7 7",
  right: "m9 5 7 7-7 7",
  down: "m5 9 7 7 7-7",
  more: "M5 11.5a.5.5 0 1 0 0 1 .5.5 0 0 0 0-1zm7 0a.5.5 0 1 0 0 1 .5.5 0 0 0 0-1zm7 0a.5.5 0 1 0 0 1 .5.5 0 0 0 0-1z",
  close: "M6 6l12 12M18 6 6 18",
};

export type IconName = keyof typeof OUTLINES;

export function icon(name: IconName, className = ""): Html {
  return html`<svg class="icon icon--${name} ${className}" viewBox="0 0 24 24" aria-hidden="true">
    <path d="${OUTLINES[name]}"/>
  </svg>`;
}

/** The dot that says that something is under way. */
export const PULSING_DOT = html`<i class="badge-dot badge-dot-ink badge-dot-pulse"></i>`;

/** The same inside one of the composer's buttons. */
export const BUSY_DOT = html`<span class="composer__send-dot"></span>`;

/** An imported picture, less the title that would show as a tooltip. */
export function logo(svg: string): Html {
  return trusted(svg.replace(/<title>.*<\/title>/, "").trim());
}
