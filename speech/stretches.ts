// Finds where someone speaks.
import { setImmediate as letEventsIn } from "node:timers/promises";
import { SAMPLE_RATE } from "./audio";
import { sherpa, type VoiceDetector } from "./sherpa";

const WINDOW_SAMPLES = 512;
/** Whisper hears only the first 30 seconds of what it is given. */
const MAX_STRETCH_SAMPLES = 29 * SAMPLE_RATE;
const DETECTOR_BUFFER_SECONDS = 60;

function createDetector(model: string): VoiceDetector {
  const sileroVad = {
    model,
    windowSize: WINDOW_SAMPLES,
    threshold: 0.5,
    minSpeechDuration: 0.25,
    minSilenceDuration: 0.5,
    maxSpeechDuration: 20,
  };
  return new (sherpa().Vad)({ sileroVad, sampleRate: SAMPLE_RATE, numThreads: 1 }, DETECTOR_BUFFER_SECONDS);
}

/** Past its longest duration the detector only listens harder for a pause, and may still find none. */
export function cutToLength(speech: Float32Array): Float32Array[] {
  const count = Math.ceil(speech.length / MAX_STRETCH_SAMPLES);
  const length = Math.ceil(speech.length / count);
  return Array.from({ length: count }, (_, index) => speech.subarray(index * length, (index + 1) * length));
}

function* takeFinished(detector: VoiceDetector): Generator<Float32Array> {
  for (; !detector.isEmpty(); detector.pop()) yield* cutToLength(detector.front().samples);
}

/** In order, each under 30 seconds. It yields to the event loop as it goes, so that a closed input is noticed. */
export async function* speechStretches(samples: Float32Array, vadModel: string): AsyncGenerator<Float32Array> {
  const detector = createDetector(vadModel);
  for (let start = 0; start < samples.length; start += WINDOW_SAMPLES) {
    detector.acceptWaveform(samples.subarray(start, start + WINDOW_SAMPLES));
    yield* takeFinished(detector);
    await letEventsIn();
  }
  detector.flush();
  yield* takeFinished(detector);
}
