import type { TextKey } from "../text/table";
import { type Recording, SAMPLE_RATE } from "./wav";

const BLOCK_FRAMES = 4096;

export interface Capture {
  /** Lets go of the microphone, and gives what it heard. */
  stop(): Recording;
}

export function canRecord(): boolean {
  return !!navigator.mediaDevices?.getUserMedia && typeof AudioContext !== "undefined";
}

function joinBlocks(blocks: Float32Array[]): Float32Array {
  const samples = new Float32Array(blocks.length * BLOCK_FRAMES);
  blocks.forEach((block, index) => samples.set(block, index * BLOCK_FRAMES));
  return samples;
}

function record(stream: MediaStream, release: () => void): Capture {
  const context = new AudioContext({ sampleRate: SAMPLE_RATE });
  const blocks: Float32Array[] = [];
  const source = context.createMediaStreamSource(stream);
  const processor = context.createScriptProcessor(BLOCK_FRAMES, 1, 1);
  processor.onaudioprocess = ({ inputBuffer }) => blocks.push(inputBuffer.getChannelData(0).slice());
  // A processor runs only while it leads to the speakers.
  const mute = new GainNode(context, { gain: 0 });
  source.connect(processor).connect(mute).connect(context.destination);

  return {
    stop() {
      processor.onaudioprocess = null;
      for (const node of [source, processor, mute]) node.disconnect();
      release();
      if (context.state !== "closed") context.close();
      return { samples: joinBlocks(blocks), rate: context.sampleRate };
    },
  };
}

export async function startCapture(): Promise<Capture> {
  const stream = await navigator.mediaDevices.getUserMedia({
    audio: { channelCount: 1, echoCancellation: true, noiseSuppression: true, autoGainControl: true },
    video: false,
  });
  const release = () => stream.getTracks().forEach((track) => track.stop());
  try {
    return record(stream, release);
  } catch (error) {
    release();
    throw error;
  }
}

const CAPTURE_ERRORS: Record<string, TextKey> = {
  NotAllowedError: "voice.error.permission",
  SecurityError: "voice.error.permission",
  NotFoundError: "voice.error.noDevice",
  DevicesNotFoundError: "voice.error.noDevice",
};

export function captureErrorKey(error: unknown): TextKey {
  return (error instanceof DOMException && CAPTURE_ERRORS[error.name]) || "voice.error.capture";
}
