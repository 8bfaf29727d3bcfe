// The composer's microphone button.
import { find, on } from "../dom/events";
import { classes, html, type Html } from "../dom/html";
import { BUSY_DOT, icon } from "../dom/icons";
import { rerender } from "../dom/redraw";
import { listen } from "../native/bridge";
import { shownDraft } from "../tasks/actions";
import { shownTask } from "../tasks/store";
import { dictation, finishRecording, isDictating, setTranscriptionRoute, startRecording } from "./dictation";
import { canRecord } from "./microphone";
import { refreshVoiceStatus, voiceStatus } from "./status";
import { voiceTitle } from "./title";

function renderGlyph(): Html {
  if (dictation.stage.phase === "recording") return html`<span class="composer__voice-stop"></span>`;
  return isDictating() ? BUSY_DOT : icon("microphone", "composer__voice-glyph");
}

/** The title is on the wrapper, because a disabled button shows none. */
export function renderVoiceButton(composerIsBusy: boolean): Html {
  const recording = dictation.stage.phase === "recording";
  const canStart = !composerIsBusy && !isDictating() && canRecord() && voiceStatus.latest?.ready;
  const title = voiceTitle(composerIsBusy);
  return html`<span class="composer__voice-wrap" title="${title}">
    <button id="composer-voice" class="${classes("composer__voice", recording && "is-recording")}" type="button"
      aria-label="${title}" aria-pressed="${String(recording)}" ${!recording && !canStart && "disabled"}>
      ${renderGlyph()}
    </button>
  </span>`;
}

function appendToDraft(text: string): void {
  const draft = shownDraft();
  draft.text = [draft.text.trimEnd(), text].filter(Boolean).join("\n");
  rerender();
  const box = find<HTMLTextAreaElement>("#composer-input");
  box?.focus();
  box?.setSelectionRange(box.value.length, box.value.length);
}

/** The words are for the composer in which they were spoken, and are dropped if another is shown by then. */
function toggleRecording(): void {
  const task = shownTask();
  if (isDictating()) finishRecording();
  else startRecording((text) => shownTask() === task && appendToDraft(text));
}

export function bindVoiceButton(): void {
  on("click", "#composer-voice", toggleRecording);
  listen("voice_input:route", setTranscriptionRoute);
  refreshVoiceStatus();
}
