// What the native side says of voice input: whether it can be used, by which route, and how far the local model is.
import { rerender } from "../dom/redraw";
import { attempt } from "../native/bridge";
import type { VoiceInputStatus } from "../native/records";

const PROGRESS_INTERVAL_MS = 1000;

export const voiceStatus = {
  latest: undefined as VoiceInputStatus | undefined,
  failed: false,
};

let refreshing: Promise<void> | undefined;

export function refreshVoiceStatus(): Promise<void> {
  return (refreshing ??= attempt("voice_input_status").then((status) => {
    refreshing = undefined;
    voiceStatus.latest = status;
    voiceStatus.failed = !status;
    rerender();
  }));
}

/** Keeps the status up to date with the local model's download. Returns the function that stops it. */
export function followLocalModel(): () => void {
  let following = true;
  const poll = async () => {
    if (!following) return;
    const local = await attempt("voice_input_local_status");
    if (following && local && voiceStatus.latest) {
      const { state: local_state, downloaded_bytes, total_bytes, error } = local;
      voiceStatus.latest = { ...voiceStatus.latest, route: "local", local_state, downloaded_bytes, total_bytes, error };
      rerender();
    }
    setTimeout(poll, PROGRESS_INTERVAL_MS);
  };
  poll();
  return () => (following = false);
}
