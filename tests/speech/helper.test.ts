import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, test } from "node:test";
import { fileURLToPath } from "node:url";
import { SAMPLE_RATE } from "../../speech/audio";
import { transcribeFile } from "../../speech/pipeline";
import { cutToLength } from "../../speech/stretches";

const built = (path: string) => fileURLToPath(new URL(path, import.meta.url));
const vadModel = built("package/weights/silero_vad.onnx");
const folder = mkdtempSync(join(tmpdir(), "vemra-speech-"));
const inFolder = (name: string) => join(folder, name);
after(() => rmSync(folder, { recursive: true }));

const run = (program: string, ...args: string[]) => execFileSync(program, args, { cwd: folder });
const ffmpeg = (args: string) => run("ffmpeg", "-loglevel", "error", ...args.split(" "));

run("espeak-ng", "-w", "short.wav", "Good morning to all of you.");
run("espeak-ng", "-w", "long.wav", "The weather on the coast will be warm and dry for the whole of the coming week.");
run("sox", "short.wav", "paused.wav", "pad", "1", "3");
run("sox", "paused.wav", "long.wav", "both.wav");
ffmpeg("-f lavfi -i color=s=32x32:r=1:d=12 -i both.wav -c:v mpeg4 speech.mp4");
ffmpeg("-f lavfi -i color=s=32x32:r=1:d=1 -c:v mpeg4 mute.mp4");
ffmpeg("-f lavfi -i anullsrc -t 2 silence.wav");
writeFileSync(inFolder("playlist.mp4"), "ffconcat version 1.0\nfile both.wav\n");

function transcribe(name: string, maxSeconds = 1200): Promise<string> {
  const recognise = (speech: Float32Array) => (speech.length < 3 * SAMPLE_RATE ? " short " : "long");
  return transcribeFile(inFolder(name), { maxSeconds, vadModel, recognise });
}

test("each sentence of a video is recognised by itself, up to the longest audio", async () => {
  assert.equal(await transcribe("speech.mp4"), "short long");
  assert.equal(await transcribe("speech.mp4", 4), "short");
});

test("a file without speech of its own is an error that says why", async () => {
  await assert.rejects(transcribe("silence.wav"), /no speech was detected/);
  await assert.rejects(transcribe("mute.mp4"), /has no audio track/);
  await assert.rejects(transcribe("playlist.mp4"), /could not decode the audio/);
});

test("speech without a pause is cut under 30 seconds, and none of it is lost", () => {
  const speech = new Float32Array(60 * SAMPLE_RATE + 1);
  const lengths = cutToLength(speech).map(({ length }) => length);
  assert.ok(lengths.every((length) => length < 30 * SAMPLE_RATE));
  assert.equal(
    lengths.reduce((sum, length) => sum + length),
    speech.length,
  );
});

function startHelper() {
  for (const name of ["small-encoder.int8.onnx", "small-decoder.int8.onnx", "small-tokens.txt"]) {
    writeFileSync(inFolder(name), "junk");
  }
  copyFileSync(vadModel, inFolder("silero_vad.onnx"));
  const helper = spawn(built("../../bin/vemra-asr"), ["--serve", "--model-dir", folder], {
    stdio: ["pipe", "pipe", "ignore"],
  });
  const lines = createInterface({ input: helper.stdout })[Symbol.asyncIterator]();
  const ask = async (id: number, name: string) => {
    helper.stdin.write(`${JSON.stringify({ protocol: 1, id, path: inFolder(name), max_seconds: 60 })}\n`);
    return JSON.parse((await lines.next()).value);
  };
  return { ask, close: () => helper.stdin.end(), exit: once(helper, "exit") };
}

test("the helper answers one request after another, and exits when its input closes", async () => {
  const { ask, close, exit } = startHelper();
  for (const id of [1, 2]) {
    const error = "no speech was detected in the audio";
    assert.deepEqual(await ask(id, "silence.wav"), { protocol: 1, id, ok: false, error });
  }
  close();
  assert.deepEqual(await exit, [0, null]);
});

test("a model of junk is an error", async () => {
  const { ask, close, exit } = startHelper();
  assert.match((await ask(1, "speech.mp4")).error, /could not load the Whisper model/);
  close();
  await exit;
});
