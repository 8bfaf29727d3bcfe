import { cpus } from "node:os";
import { join } from "node:path";
import { SAMPLE_RATE } from "./audio";
import type { Recogniser } from "./pipeline";
import { type OfflineRecognizer, sherpa } from "./sherpa";

const MAX_THREADS = 4;
const DETECT_LANGUAGE = "";

function loadWhisper(modelDir: string): OfflineRecognizer {
  const { OfflineRecognizer } = sherpa();
  const config = {
    featConfig: { sampleRate: SAMPLE_RATE, featureDim: 80 },
    modelConfig: {
      whisper: {
        encoder: join(modelDir, "small-encoder.int8.onnx"),
        decoder: join(modelDir, "small-decoder.int8.onnx"),
        language: DETECT_LANGUAGE,
        task: "transcribe",
      },
      tokens: join(modelDir, "small-tokens.txt"),
      numThreads: Math.min(cpus().length || 1, MAX_THREADS),
      provider: "cpu",
    },
  };
  try {
    return new OfflineRecognizer(config);
  } catch {
    // The library prints its reason to standard error, and throws only a bid to check the configuration.
    throw new Error(`could not load the Whisper model in ${modelDir}`);
  }
}

/** Loads the model when there is first something to recognise, and keeps it. */
export function whisperRecogniser(modelDir: string): Recogniser {
  let whisper: OfflineRecognizer | undefined;
  return (samples) => {
    whisper ??= loadWhisper(modelDir);
    const utterance = whisper.createStream();
    utterance.acceptWaveform({ samples, sampleRate: SAMPLE_RATE });
    whisper.decode(utterance);
    return whisper.getResult(utterance).text;
  };
}
