// A video that plays in its card's cover.
import { on } from "../dom/events";
import { html } from "../dom/html";
import { icon } from "../dom/icons";
import { createElement } from "../dom/patch";
import { formatPlayTime } from "../text/format";
import { translate } from "../text/language";
import { stopPreview } from "./hover";
import { playVideo } from "./video_source";

const SEEK_STEP_SECONDS = 5;

function toggle(video: HTMLVideoElement): void {
  if (video.paused) playVideo(video);
  else video.pause();
}

function seek(video: HTMLVideoElement, seconds: number): void {
  if (Number.isFinite(video.duration)) video.currentTime = Math.min(Math.max(seconds, 0), video.duration);
}

const KEY_ACTIONS = new Map<string, (video: HTMLVideoElement) => void>([
  ["Enter", toggle],
  [" ", toggle],
  ["ArrowLeft", (video) => seek(video, video.currentTime - SEEK_STEP_SECONDS)],
  ["ArrowRight", (video) => seek(video, video.currentTime + SEEK_STEP_SECONDS)],
  ["Home", (video) => seek(video, 0)],
  ["End", (video) => seek(video, video.duration)],
]);

/** `durationLabel` stands in until the file has told its length. */
function showProgress(player: HTMLElement, video: HTMLVideoElement, durationLabel: string): void {
  const known = video.duration > 0 && Number.isFinite(video.duration);
  const played = known ? Math.min(video.currentTime / video.duration, 1) : 0;
  player.querySelector<HTMLElement>(".note-media__vfill")!.style.width = `${played * 100}%`;
  player.querySelector(".note-media__vtime")!.textContent =
    `${formatPlayTime(video.currentTime)} / ${known ? formatPlayTime(video.duration) : durationLabel}`;
  player.querySelector<HTMLElement>(".note-media__play--hud")!.hidden = !video.paused;
}

function seekByDragging(track: HTMLElement, video: HTMLVideoElement): void {
  const follow = ({ clientX, pointerId }: PointerEvent) => {
    const { left, width } = track.getBoundingClientRect();
    if (track.hasPointerCapture(pointerId)) seek(video, ((clientX - left) / width) * video.duration);
  };
  track.addEventListener("pointerdown", (event) => {
    track.setPointerCapture(event.pointerId);
    follow(event);
  });
  track.addEventListener("pointermove", follow);
}

function startInlinePlayer(button: HTMLElement): void {
  const media = button.closest(".note-media")!;
  const poster = media.querySelector("img")?.src;
  const duration = media.querySelector(".note-media__dur");
  const player = createElement(html`<span class="note-media__player">
    <video class="note-media__video" playsinline tabindex="0" data-file="${button.dataset.notePlay}"
      aria-label="${translate("note.videoPlayer")}" ${poster && html`poster="${poster}"`}></video>
    <span class="note-media__play note-media__play--hud">${icon("play")}</span>
    <span class="note-media__vbar">
      <span class="note-media__vtrack"><span class="note-media__vfill"></span></span>
      <span class="note-media__vtime"></span>
    </span>
  </span>`);
  const video = player.querySelector("video")!;
  const update = () => showProgress(player, video, duration?.textContent ?? "0:00");
  for (const name of ["loadedmetadata", "timeupdate", "play", "pause"]) video.addEventListener(name, update);
  seekByDragging(player.querySelector(".note-media__vtrack")!, video);
  update();

  stopPreview(media);
  media.querySelector(".note-media__inner")!.append(player);
  if (document.activeElement === button) video.focus();
  button.remove();
  duration?.remove();
  playVideo(video);
}

export function bindInlinePlayers(): void {
  on("click", "[data-note-play]", startInlinePlayer);
  on("click", ".note-media:has(.note-media__video)", (media, { target }) => {
    if (!(target as Element).closest(".note-media__vbar")) toggle(media.querySelector("video")!);
  });
  on("keydown", ".note-media__video", (video: HTMLVideoElement, event) => {
    const action = KEY_ACTIONS.get(event.key);
    if (!action) return;
    event.preventDefault();
    action(video);
  });
}
