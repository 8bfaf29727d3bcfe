// Turns a sound or video file into samples.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

export const SAMPLE_RATE = 16_000;

/** The file came from the web, so no format is allowed that could name another file or an address. */
const INPUT_LIMITS = ["-protocol_whitelist", "file", "-format_whitelist", "mov,aac,wav,mp3,flac,ogg"];
const MONO_FLOATS = ["-vn", "-ac", "1", "-ar", `${SAMPLE_RATE}`, "-f", "f32le"];

type Failure = Error & { code?: unknown; stderr?: Buffer };

function explain({ code, message, stderr }: Failure): string {
  if (code === "ENOENT") return "ffmpeg is not installed";
  const reason = stderr?.toString().trim().split("\n").at(-1) || message;
  return reason.includes("does not contain any stream") ? "the file has no audio track" : reason;
}

export async function decodeAudio(path: string, maxSeconds: number): Promise<Float32Array> {
  const input = [...INPUT_LIMITS, "-i", `file:${path}`];
  const output = [...MONO_FLOATS, "-t", `${maxSeconds}`, "pipe:1"];
  const maxBuffer = (maxSeconds + 1) * SAMPLE_RATE * Float32Array.BYTES_PER_ELEMENT;
  try {
    const command = ["-nostdin", "-loglevel", "error", ...input, ...output];
    const { stdout } = await promisify(execFile)("ffmpeg", command, { encoding: "buffer", maxBuffer });
    // A buffer need not be aligned for floats; its copy is.
    return new Float32Array(new Uint8Array(stdout).buffer);
  } catch (error) {
    throw new Error(`could not decode the audio: ${explain(error as Failure)}`);
  }
}
