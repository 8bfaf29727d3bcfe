// One dictation at a time, from asking for the microphone to handing over the transcript.
import { rerender } from "../dom/redraw";
import { errorText, invoke } from "../native/bridge";
import type { VoiceRoute } from "../native/records";
import { translate } from "../text/language";
import { type Capture, captureErrorKey, startCapture } from "./microphone";
import { followLocalModel, refreshVoiceStatus, voiceStatus } from "./status";
import { encodeRecording, MAX_SECONDS, type Recording } from "./wav";

const MIN_SECONDS = 0.25;

type Deliver = (text: string) => void;

type Stage =
  | { phase: "idle" }
  | { phase: "requesting" }
  | { phase: "recording"; capture: Capture; autoStop: ReturnType<typeof setTimeout>; deliver: Deliver }
  | { phase: "transcribing"; route?: VoiceRoute; stopFollowing?: () => void };

export const dictation = { stage: { phase: "idle" } as Stage, error: "" };

function enter(stage: Stage, error = ""): void {
  Object.assign(dictation, { stage, error });
  rerender();
}

export function isDictating(): boolean {
  return dictation.stage.phase !== "idle";
}

export async function startRecording(deliver: Deliver): Promise<void> {
  if (isDictating()) return;
  const request: Stage = { phase: "requesting" };
  // The answer to a request that was cancelled, whatever it is, must not touch a newer recording.
  const isCancelled = () => dictation.stage !== request;
  enter(request);
  try {
    const capture = await startCapture();
    if (isCancelled()) capture.stop();
    else enter({ phase: "recording", capture, deliver, autoStop: setTimeout(finishRecording, MAX_SECONDS * 1000) });
  } catch (error) {
    console.error("microphone capture failed:", error);
    if (!isCancelled()) enter({ phase: "idle" }, translate(captureErrorKey(error)));
  }
}

async function transcribe(recording: Recording): Promise<string> {
  if (recording.samples.length < recording.rate * MIN_SECONDS) throw new Error(translate("voice.error.tooShort"));
  // The native side's words stay as they are, under a line in the interface's language.
  const reply = await invoke("voice_input_transcribe", { audioBase64: encodeRecording(recording) }).catch((failure) => {
    throw new Error(`${translate("voice.error.transcription")}\n${errorText(failure)}`);
  });
  const text = reply.text.trim();
  if (!text) throw new Error(translate("voice.error.noSpeech"));
  return text;
}

export async function finishRecording(): Promise<void> {
  const { stage } = dictation;
  if (stage.phase !== "recording") return;
  clearTimeout(stage.autoStop);
  const transcription: Stage = { phase: "transcribing", route: voiceStatus.latest?.route };
  enter(transcription);
  try {
    stage.deliver(await transcribe(stage.capture.stop()));
    refreshVoiceStatus();
    enter({ phase: "idle" });
  } catch (error) {
    console.error("voice_input_transcribe failed:", error);
    enter({ phase: "idle" }, errorText(error));
  }
  transcription.stopFollowing?.();
}

/** A transcription that has begun runs on. */
export function cancelRecording(): void {
  const { stage } = dictation;
  if (stage.phase === "recording") {
    clearTimeout(stage.autoStop);
    stage.capture.stop();
  }
  if (stage.phase === "recording" || stage.phase === "requesting") enter({ phase: "idle" });
}

export function setTranscriptionRoute(route: VoiceRoute): void {
  const { stage } = dictation;
  if (stage.phase !== "transcribing") return;
  stage.stopFollowing?.();
  stage.route = route;
  stage.stopFollowing = route === "local" ? followLocalModel() : undefined;
  rerender();
}
