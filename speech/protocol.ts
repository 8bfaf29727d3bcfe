// The lines that Vemra and the helper exchange. README.md shows them.

const PROTOCOL = 1;

type Outcome = { ok: true; transcript: string } | { ok: false; error: string };
export type Response = { protocol: number; id: number } & Outcome;
export type Transcribe = (path: string, maxSeconds: number) => Promise<string>;

/** Never fails. A line whose id cannot be read is answered under the id 0, which no request has. */
export async function answer(line: string, transcribe: Transcribe): Promise<Response> {
  let id = 0;
  try {
    const request = JSON.parse(line);
    if (Number.isInteger(request.id)) id = request.id;
    if (request.protocol !== PROTOCOL) throw new Error(`unsupported protocol ${request.protocol}`);
    if (typeof request.path !== "string" || !Number.isInteger(request.max_seconds)) {
      throw new Error("a request needs a path and max_seconds");
    }
    return { protocol: PROTOCOL, id, ok: true, transcript: await transcribe(request.path, request.max_seconds) };
  } catch (error) {
    return { protocol: PROTOCOL, id, ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}
