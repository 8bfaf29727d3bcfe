import assert from "node:assert/strict";
import { test } from "node:test";
import { encodeRecording } from "../../../app/ui/voice/wav";

function sentSamples(samples: Float32Array, rate: number): Int16Array {
  const file = Buffer.from(encodeRecording({ samples, rate }), "base64");
  return new Int16Array(new Uint8Array(file.subarray(44)).buffer);
}

test("a faster capture is averaged down to 16 kHz, and clipped", () => {
  const samples = Float32Array.of(0, 0.5, 1, -2, -2, -2, 3, 3, 3, 1);
  assert.deepEqual([...sentSamples(samples, 48_000)], [16_383, -32_768, 32_767]);
});

test("no more than two minutes are sent", () => {
  assert.equal(sentSamples(new Float32Array(121 * 16_000), 16_000).length, 1_920_000);
});
