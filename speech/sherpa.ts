// What we use of sherpa-onnx-node, which ships no types. It is native code, so it is loaded and not bundled.
import { createRequire } from "node:module";

export interface VoiceDetector {
  acceptWaveform(samples: Float32Array): void;
  flush(): void;
  isEmpty(): boolean;
  front(): { samples: Float32Array };
  pop(): void;
}

interface Utterance {
  acceptWaveform(audio: { samples: Float32Array; sampleRate: number }): void;
}

export interface OfflineRecognizer {
  createStream(): Utterance;
  decode(utterance: Utterance): void;
  getResult(utterance: Utterance): { text: string };
}

interface Sherpa {
  Vad: new (config: object, bufferSeconds: number) => VoiceDetector;
  OfflineRecognizer: new (config: object) => OfflineRecognizer;
}

export function sherpa(): Sherpa {
  return createRequire(import.meta.url)("sherpa-onnx-node");
}
