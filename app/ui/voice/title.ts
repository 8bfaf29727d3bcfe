// The microphone button's title, and the line under the composer that tells what a dictation is doing.
import type { VoiceInputStatus } from "../native/records";
import { translate } from "../text/language";
import { dictation } from "./dictation";
import { canRecord } from "./microphone";
import { voiceStatus } from "./status";

const MIB = 2 ** 20;
const USUAL_MODEL_MIB = 359;

function localDetail({ local_state, downloaded_bytes, total_bytes }: VoiceInputStatus): string {
  switch (local_state) {
    case "model_missing":
      return translate("voice.local.modelMissing", {
        size: `${total_bytes > 0 ? Math.round(total_bytes / MIB) : USUAL_MODEL_MIB} MiB`,
      });
    case "downloading":
      return translate("voice.local.downloading", {
        percent: total_bytes > 0 ? Math.min(100, Math.round((100 * downloaded_bytes) / total_bytes)) : 0,
      });
    case "ready":
      return translate("voice.local.ready");
    case "helper_missing":
      return translate("voice.local.helperMissing");
    case "error":
      return translate("voice.local.failed");
    case "not_checked":
      return "";
  }
}

function withLocalDetail(text: string): string {
  return voiceStatus.latest ? `${text} ${localDetail(voiceStatus.latest)}`.trim() : text;
}

function idleTitle(): string {
  const { latest, failed } = voiceStatus;
  if (!canRecord()) return translate("voice.unavailable.browser");
  if (!latest) return translate(failed ? "voice.unavailable.status" : "voice.unavailable.checking");
  if (!latest.ready) return withLocalDetail(translate("voice.unavailable.login"));
  return latest.route === "cloud" ? translate("voice.startCloud") : withLocalDetail(translate("voice.startLocal"));
}

/** Empty unless a dictation is under way. */
export function dictationStatusText(): string {
  switch (dictation.stage.phase) {
    case "idle":
      return "";
    case "recording":
      return translate("voice.recording");
    default:
      return voiceTitle(false);
  }
}

export function voiceTitle(composerIsBusy: boolean): string {
  const { stage } = dictation;
  switch (stage.phase) {
    case "idle":
      return composerIsBusy ? translate("voice.unavailable.taskBusy") : idleTitle();
    case "requesting":
      return translate("voice.requesting");
    case "recording":
      return translate("voice.stop");
    case "transcribing":
      return stage.route === "local"
        ? withLocalDetail(translate("voice.transcribingLocal"))
        : translate("voice.transcribingCloud");
  }
}
