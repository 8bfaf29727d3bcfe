// The form in which a recording goes to the native side: a WAV file of 16-bit mono samples at 16 kHz, in Base64.

export const SAMPLE_RATE = 16_000;
export const MAX_SECONDS = 120;

const HEADER_BYTES = 44;
/** A call takes only so many arguments. */
const BASE64_SLICE_BYTES = 32_768;

export interface Recording {
  samples: Float32Array;
  rate: number;
}

/** Each new sample is the mean of the old ones that it covers. */
function resample({ samples, rate }: Recording): Float32Array {
  if (rate === SAMPLE_RATE) return samples;
  const ratio = rate / SAMPLE_RATE;
  return new Float32Array(Math.max(1, Math.floor(samples.length / ratio))).map((_, index) => {
    const start = Math.floor(index * ratio);
    const covered = samples.subarray(start, Math.max(start + 1, Math.floor((index + 1) * ratio)));
    return covered.reduce((sum, sample) => sum + sample, 0) / covered.length;
  });
}

function writeHeader(file: DataView): void {
  const text = (offset: number, id: string) => [...id].forEach((c, i) => file.setUint8(offset + i, c.charCodeAt(0)));
  text(0, "RIFF");
  file.setUint32(4, file.byteLength - 8, true);
  text(8, "WAVEfmt ");
  file.setUint32(16, 16, true); // the size of the format
  file.setUint16(20, 1, true); // PCM
  file.setUint16(22, 1, true); // channels
  file.setUint32(24, SAMPLE_RATE, true);
  file.setUint32(28, SAMPLE_RATE * 2, true); // bytes a second
  file.setUint16(32, 2, true); // bytes a sample
  file.setUint16(34, 16, true); // bits a sample
  text(36, "data");
  file.setUint32(40, file.byteLength - HEADER_BYTES, true);
}

function encodeWav(samples: Float32Array): Uint8Array {
  const file = new DataView(new ArrayBuffer(HEADER_BYTES + 2 * samples.length));
  writeHeader(file);
  samples.forEach((sample, index) => {
    const level = Math.max(-1, Math.min(1, sample));
    file.setInt16(HEADER_BYTES + 2 * index, level * (level < 0 ? 32_768 : 32_767), true);
  });
  return new Uint8Array(file.buffer);
}

function toBase64(bytes: Uint8Array): string {
  let characters = "";
  for (let start = 0; start < bytes.length; start += BASE64_SLICE_BYTES) {
    characters += String.fromCharCode(...bytes.subarray(start, start + BASE64_SLICE_BYTES));
  }
  return btoa(characters);
}

/** What lies beyond two minutes is dropped. */
export function encodeRecording(recording: Recording): string {
  return toBase64(encodeWav(resample(recording).subarray(0, MAX_SECONDS * SAMPLE_RATE)));
}
