import { decodeAudio } from "./audio";
import { speechStretches } from "./stretches";

/** The words in one stretch of speech. */
export type Recogniser = (speech: Float32Array) => string;

export interface Transcription {
  maxSeconds: number;
  /** The path of the voice-activity model. */
  vadModel: string;
  recognise: Recogniser;
}

/** Never blank: a file in which nobody speaks is an error. */
export async function transcribeFile(
  path: string,
  { maxSeconds, vadModel, recognise }: Transcription,
): Promise<string> {
  const texts: string[] = [];
  for await (const speech of speechStretches(await decodeAudio(path, maxSeconds), vadModel)) {
    const text = recognise(speech).trim();
    if (text) texts.push(text);
  }
  if (texts.length === 0) throw new Error("no speech was detected in the audio");
  return texts.join(" ");
}
