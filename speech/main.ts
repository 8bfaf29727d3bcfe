import { join } from "node:path";
import { createInterface } from "node:readline";
import { transcribeFile } from "./pipeline";
import { answer } from "./protocol";
import { whisperRecogniser } from "./whisper";

function serve(modelDir: string): void {
  const vadModel = join(modelDir, "silero_vad.onnx");
  const recognise = whisperRecogniser(modelDir);
  let answered = Promise.resolve();

  const input = createInterface({ input: process.stdin });
  input.on("line", (line) => {
    answered = answered.then(async () => {
      const response = await answer(line, (path, maxSeconds) =>
        transcribeFile(path, { maxSeconds, vadModel, recognise }),
      );
      process.stdout.write(`${JSON.stringify(response)}\n`);
    });
  });
  // Nobody is left to read an answer.
  input.on("close", () => process.exit(0));
}

const [mode, option, modelDir, ...extra] = process.argv.slice(2);
if (mode === "--serve" && option === "--model-dir" && modelDir && extra.length === 0) {
  serve(modelDir);
} else {
  console.error("Usage: vemra-asr --serve --model-dir FOLDER");
  process.exitCode = 2;
}
